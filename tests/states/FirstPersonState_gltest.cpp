// The first-person stand-in in the real binary: started on the plateau as a
// developer would, it reads the level without a missing resource and shows
// the big door where the level puts it, straight ahead under the sky.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/TempDir.h"

namespace {

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(FirstPersonStateGlTest, ThePlateauShowsItsBigDoor) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FirstPersonState\rRES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: plateau", 120.0))
        << game.ReadLog();
    usleep(1000000);  // a few frames, so the picture holds the level
    const bool shot = TakeScreenshot(game, dir.Path());
    game.Signal(SIGTERM);
    GameRun run = game.Wait(60.0);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("FirstPersonState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("is missing"), std::string::npos) << run.log;

    ASSERT_TRUE(shot) << run.log;
    SDL_Surface* rgba = LoadScreenshot(FindScreenshot(dir.Path()));
    ASSERT_NE(rgba, nullptr) << IMG_GetError();
    ASSERT_EQ(rgba->w, 320);
    // The door, 160 ahead and 28 high, rises just above the middle of the
    // view. The post-processing grades the sky and the scan lines darken
    // some rows, so the door is compared with the sky on its own row: alike
    // on both sides of it, far from it where it stands.
    const Rgb left = PixelAt(rgba, 90, 80), right = PixelAt(rgba, 230, 80), door = PixelAt(rgba, 160, 80);
    EXPECT_LT(Distance(left, right), 8);
    EXPECT_GT(left.b, left.r + 20) << left.r << " " << left.g << " " << left.b;  // the level's blue sky
    EXPECT_GT(Distance(door, left), 60) << door.r << " " << door.g << " " << door.b;
    SDL_FreeSurface(rgba);
}

}  // namespace
