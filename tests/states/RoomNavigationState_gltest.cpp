// The room stand-in in the real binary: started on the square factory's
// second room as a developer would, it loads the room without a missing
// resource and shows its shell around the first door.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

bool IsClearGrey(const Rgb& p) {
    return std::abs(p.r - 16) <= 2 && std::abs(p.g - 16) <= 2 && std::abs(p.b - 16) <= 2;
}

TEST(RoomNavigationStateGlTest, TheStartRoomShowsItsShellAroundTheFirstDoor) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    ASSERT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
    WriteWholeFile(dir.File("user/settings"), "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\r"
                                              "START_ROOM room_factory0_b0\rRES_W 320\rRES_H 180");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout))
        << game.ReadLog();
    // The camera springs towards the door; let it settle.
    usleep(2500000);
    const bool shot = TakeScreenshot(game, dir.Path());
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("RoomNavigationState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Room file"), std::string::npos) << run.log;
    // The first door was passed on arrival: its visited mark is saved.
    EXPECT_NE(ReadWholeFile(dir.File("user/save")).find("DOOR_room_factory0_b0_0_VISITED true"), std::string::npos);

    ASSERT_TRUE(shot) << run.log;
    SDL_Surface* rgba = LoadScreenshot(FindScreenshot(dir.Path()));
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, 320);
    // Above the floor line the room fills the view around the door: the lit
    // back piece and the walls, hardly any of the clear colour.
    int clear = 0, samples = 0;
    long blue = 0, red = 0;
    for (int y = 10; y < rgba->h * 3 / 4; y += 4)
        for (int x = 40; x < rgba->w - 40; x += 4, ++samples) {
            const Rgb p = PixelAt(rgba, x, y);
            clear += IsClearGrey(p);
            blue += p.b;
            red += p.r;
        }
    // The camera aims into the first door: its doorway fills the middle and
    // looks unlike the back piece above it.
    const Rgb doorway = PixelAt(rgba, rgba->w / 2, rgba->h / 2);
    const Rgb back = PixelAt(rgba, rgba->w / 2, 12);
    SDL_FreeSurface(rgba);
    EXPECT_GT(std::abs(doorway.r - back.r) + std::abs(doorway.g - back.g) + std::abs(doorway.b - back.b), 40)
        << doorway.r << " " << doorway.g << " " << doorway.b << " vs " << back.r << " " << back.g << " " << back.b;
    EXPECT_FALSE(IsClearGrey(doorway));
    EXPECT_LT(clear, samples / 10) << clear << " of " << samples;
    // The back plate is a blue-grey.
    EXPECT_GT(blue, red) << red / samples << " " << blue / samples;
}

}  // namespace
