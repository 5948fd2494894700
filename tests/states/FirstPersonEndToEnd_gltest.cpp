// The plateau in the real binary, started as a developer would and played
// through with xdotool as a new player would: the first gem lifted and
// carried into the first lock, the second gem into the second, the cog onto
// the peg (the wire of the cog's stage lights), the big door opened and
// walked through, the third gem into the third lock; then the time machine
// runs to black and the ending film plays on into the credits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/PlateauPlay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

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

TEST_F(FirstPersonEndToEnd, ANewPlayerPlaysThePlateauThroughTheEndingIntoTheCredits) {
    const std::string swapCount = dir.File("swaps");
    GameProcess game(dir.Path(), {"-log"}, {{"HARROWTONE_SWAP_COUNT", swapCount}});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: plateau", kStartTimeout))
        << game.ReadLog();
    EXPECT_NE(game.ReadLog().find("FirstPersonState created."), std::string::npos);
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateSection", kStepTimeout));
    EXPECT_TRUE(SaveHas(dir.Path(), "FirstPersonState"));
    EXPECT_TRUE(SaveHas(dir.Path(), "firstPerson"));
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    std::string trail;
    ASSERT_TRUE(PlayThePlateauToTheLastLock(game, dir.Path(), window, swapCount, kWidth, kHeight, trail))
        << trail << game.ReadLog();
    const auto lockThree = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitOutTheTimeMachine(game, dir.Path(), kWidth, kHeight, lockThree, trail)) << trail << game.ReadLog();
    // The film cannot be skipped: about 75 s of it at twice the wall's pace.
    EXPECT_TRUE(game.WaitForLog("CreditsState created.", 300.0)) << game.ReadLog();

    StopCleanly(game, kStepTimeout);
}

}  // namespace
