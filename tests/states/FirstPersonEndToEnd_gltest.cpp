// The plateau in the real binary, started as a developer would and played
// with xdotool as a new player would: walking toward the big door, lifting
// the first gem and carrying it into the first lock.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;


// Rows of the middle column band, above the horizon, that are not sky:
// the wall and the big door rise there as the player comes near.
int BuiltRows(SDL_Surface* rgba) {
    const Rgb sky = PixelAt(rgba, 8, 8);
    int rows = 0;
    for (int y = 0; y < rgba->h / 2; ++y) {
        int unlike = 0;
        for (int x = rgba->w / 2 - 40; x < rgba->w / 2 + 40; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            unlike += std::abs(p.r - sky.r) + std::abs(p.g - sky.g) + std::abs(p.b - sky.b) > 40;
        }
        rows += unlike > 40;
    }
    return rows;
}

class FirstPersonEndToEnd : public OwnDisplayTest {
protected:
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FirstPersonState\rRES_W " +
                                                              std::to_string(kWidth) + "\rRES_H " +
                                                              std::to_string(kHeight)));
    }
};

TEST_F(FirstPersonEndToEnd, WalkingLiftingAndPlacingTheFirstGem) {
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: plateau", kStartTimeout))
        << game.ReadLog();
    EXPECT_NE(game.ReadLog().find("FirstPersonState created."), std::string::npos);
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateSection", kStepTimeout));
    EXPECT_TRUE(SaveHas(dir.Path(), "FirstPersonState"));
    EXPECT_TRUE(SaveHas(dir.Path(), "firstPerson"));
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    // The view at rest where the state put it: two pictures in a row agree.
    int rowsBefore = -1;
    ASSERT_TRUE(PollUntil(
        [&] {
            SDL_Surface* now = FreshScreenshot(game, dir.Path());
            if (!now) return false;
            const int rows = BuiltRows(now);
            SDL_FreeSurface(now);
            const bool still = rows == rowsBefore;
            rowsBefore = rows;
            return still;
        },
        kStepTimeout))
        << rowsBefore;

    // Gem 1 floats 15 ahead under the crosshair: a click lifts it.
    ClickInWindow(window, kWidth / 2, kHeight / 2);
    usleep(1000000);

    // A step is a frame's, and no longer than a short one's: a busy
    // machine's few slow frames walk less for the same hold, so the player
    // walks on until the wall and the big door have risen (bounded).
    int rowsNearer = rowsBefore;
    const auto walking = std::chrono::steady_clock::now();
    while (rowsNearer <= rowsBefore && std::chrono::steady_clock::now() - walking < std::chrono::seconds(90)) {
        HoldKey(window, "w", 1000000);
        SDL_Surface* nearer = FreshScreenshot(game, dir.Path());
        ASSERT_NE(nearer, nullptr);
        rowsNearer = BuiltRows(nearer);
        SDL_FreeSurface(nearer);
    }
    EXPECT_GT(rowsNearer, rowsBefore) << "the wall and the big door rise as the player walks to them";

    // On into the lock court, up to lock 1's post however slow the frames:
    // walked on and clicked until the gem is in the lock (the post stops the
    // player, a click on nothing does nothing; bounded).
    bool placed = false;
    const auto placing = std::chrono::steady_clock::now();
    while (!placed && std::chrono::steady_clock::now() - placing < std::chrono::seconds(150)) {
        HoldKey(window, "w", 2000000);
        ClickInWindow(window, kWidth / 2, kHeight / 2);
        placed = WaitForSave(dir.Path(), "LOCK__1_UNLOCKED", 2.0);
    }
    EXPECT_TRUE(placed) << game.ReadLog();

    StopCleanly(game, kStepTimeout);
}

}  // namespace
