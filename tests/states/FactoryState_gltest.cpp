// The square factory in the real binary, as a developer starts it: from
// outside, the building on its background colour; from inside, the second
// room through its first door, with the player's location saved.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/TempDir.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

struct Shot {
    GameRun run;
    std::string save;
    SDL_Surface* picture = nullptr;
};

// Starts the game on the state with the square factory, waits for the
// state, lets the view settle, takes a screenshot and ends the game.
Shot RunAndShoot(const std::string& startState, const std::string& readyLine) {
    Shot shot;
    TempDir dir;
    GameProcess::LinkContent(dir.Path());
    EXPECT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
    WriteWholeFile(dir.File("user/settings"), "START_STATE " + startState +
                                                  "\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0"
                                                  "\rRES_W 320\rRES_H 180");
    GameProcess game(dir.Path(), {"-log"});
    const bool ready = game.WaitForLog(readyLine, kStartTimeout);
    if (ready) usleep(2500000);
    const bool taken = ready && TakeScreenshot(game, dir.Path());
    game.Signal(SIGTERM);
    shot.run = game.Wait(kExitTimeout);
    shot.save = ReadWholeFile(dir.File("user/save"));
    if (taken) shot.picture = LoadScreenshot(FindScreenshot(dir.Path()));
    return shot;
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(FactoryStateGlTest, TheExteriorShowsTheBuildingOnItsBackgroundColour) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    Shot shot = RunAndShoot("FactoryState", "New State set as current State in StateManager: FACTORY_STATE");
    ASSERT_FALSE(shot.run.timedOut);
    EXPECT_EQ(shot.run.exitCode, 0);
    EXPECT_NE(shot.run.log.find("FactoryState created."), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("was not found"), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("Factory file"), std::string::npos) << shot.run.log;
    ASSERT_NE(shot.picture, nullptr) << shot.run.log;
    SDL_Surface* p = shot.picture;
    // The file's "backgroundColor" [150, 190, 222], as the chain's colour
    // balance brightens it, evenly at the corners; the building, 300 of the
    // view's 1280 units wide, in the middle.
    const Rgb sky{150, 190, 222};
    const Rgb corner = PixelAt(p, 4, 4);
    EXPECT_GT(corner.b, corner.r + 60);
    for (const auto& [x, y] : {std::pair<int, int>{4, 4}, {p->w - 5, 4}, {4, p->h - 5}, {p->w - 5, p->h - 5}}) {
        EXPECT_LE(Distance(PixelAt(p, x, y), sky), 72) << x << "," << y;
        EXPECT_LE(Distance(PixelAt(p, x, y), corner), 10) << x << "," << y;
    }
    int building = 0, samples = 0;
    for (int y = p->h / 2 - 15; y <= p->h / 2 + 15; y += 3)
        for (int x = p->w / 2 - 25; x <= p->w / 2 + 25; x += 5, ++samples)
            building += Distance(PixelAt(p, x, y), sky) > 60;
    EXPECT_GT(building, samples * 3 / 4) << building << " of " << samples;
    SDL_FreeSurface(p);
}

TEST(FactoryStateGlTest, TheRoomStateEntersTheStartRoomOfTheFactoryAndSavesWhereThePlayerIs) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    Shot shot = RunAndShoot("RoomNavigationState",
                            "New State set as current State in StateManager: RoomNavigationState");
    ASSERT_FALSE(shot.run.timedOut);
    EXPECT_EQ(shot.run.exitCode, 0);
    EXPECT_NE(shot.run.log.find("RoomNavigationState created."), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("was not found"), std::string::npos) << shot.run.log;
    EXPECT_EQ(shot.run.log.find("Factory file"), std::string::npos) << shot.run.log;
    EXPECT_NE(shot.save.find("room_factory0_b0_VISITED true"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastState RoomNavigationState"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastStateID room_factory0_b0"), std::string::npos) << shot.save;
    EXPECT_NE(shot.save.find("lastStateSection squareFactory"), std::string::npos) << shot.save;
    ASSERT_NE(shot.picture, nullptr) << shot.run.log;
    // The room's shell fills the view: little of the room state's clear grey.
    SDL_Surface* p = shot.picture;
    const Rgb grey{16, 16, 16};
    int clear = 0, samples = 0;
    for (int y = 10; y < p->h * 3 / 4; y += 4)
        for (int x = 40; x < p->w - 40; x += 4, ++samples) clear += Distance(PixelAt(p, x, y), grey) <= 6;
    EXPECT_LT(clear, samples / 10) << clear << " of " << samples;
    SDL_FreeSurface(p);
}

}  // namespace
