// The first-person area in the real binary: started on the plateau as a
// developer would, it reads the level without a missing resource and shows
// the big door where the level puts it, straight ahead under the sky; and
// drawn in a test window, it gives the mouse back when it ends.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "states/FirstPersonState.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/StateGlSuite.h"
#include "support/TempDir.h"

namespace {

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(FirstPersonStateGlTest, ThePlateauShowsItsBigDoor) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    // The view turns with the mouse: no other test's pointer may move it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FirstPersonState\rRES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: plateau", 120.0))
        << game.ReadLog();
    // The court wall and the big door, 160 ahead and 30 high, rise just
    // above the middle of the view, under the level's blue sky; the sky at
    // the top is alike on both sides. Looked at once the picture holds the
    // level and stands still (bounded).
    const auto sky = [](SDL_Surface* p) {
        const Rgb left = PixelAt(p, 90, 4);
        return left.b > left.r + 20;
    };
    SDL_Surface* rgba = StillScreenshot(game, dir.Path(), 60.0, sky);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(60.0);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("FirstPersonState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("is missing"), std::string::npos) << run.log;

    ASSERT_NE(rgba, nullptr) << run.log;
    ASSERT_EQ(rgba->w, 320);
    const Rgb skyLeft = PixelAt(rgba, 90, 4), skyRight = PixelAt(rgba, 230, 4), door = PixelAt(rgba, 160, 80);
    EXPECT_LT(Distance(skyLeft, skyRight), 8);
    EXPECT_GT(skyLeft.b, skyLeft.r + 20) << skyLeft.r << " " << skyLeft.g << " " << skyLeft.b;
    EXPECT_GT(Distance(door, skyLeft), 60) << door.r << " " << door.g << " " << door.b;
    SDL_FreeSurface(rgba);
}

class FirstPersonGlTest : public StateGlSuite {};

// The area holds the mouse while it runs and lets it go when it ends.
// Before, it took the mouse every frame and never gave it back, so the menu
// after it had no pointer.
TEST_F(FirstPersonGlTest, TheAreaLetsTheMouseGoWhenItEnds) {
    EnumDefinitions::Register();
    StateManager manager;
    manager.PushState(new FirstPersonState());
    for (int i = 0; i < 5; ++i) Step(manager, 0.02f);
    manager.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    manager.Clear();
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

}  // namespace
