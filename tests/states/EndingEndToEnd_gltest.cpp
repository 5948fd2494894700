// The two closing scenes in the real binary, started as a developer would
// through the setting: the film from its first section, darkening over its
// last eight seconds into the credits; the final scene ignoring Escape,
// showing its scene at 9 s, near black at 20 s, then the main menu.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 320;
const int kHeight = 180;
const Box kWhole{0, 0, kWidth, kHeight};

bool Any(const Rgb&) { return true; }

// The mean channel value of a fresh picture, and how many of its pixels
// stand out from that mean (a picture of one flat colour has none); -1
// without a picture.
struct Look {
    double mean = -1.0;
    int varied = -1;
};
Look LookAt(const GameProcess& game, const std::string& dir, bool keepDark = false) {
    Picture picture(game, dir, keepDark);
    Look look;
    long sum = 0;
    const int pixels = picture.Count(kWhole, Any, &sum);
    if (pixels <= 0) return look;
    look.mean = static_cast<double>(sum) / (3.0 * pixels);
    const double mean = look.mean;
    look.varied = picture.Count(kWhole, [mean](const Rgb& p) {
        const double v = (p.r + p.g + p.b) / 3.0;
        return v > mean + 20.0 || v < mean - 20.0;
    });
    return look;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(EndingEndToEnd, TheFilmPlaysFromItsFirstSectionIntoTheCredits) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE EndingState\rRES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: EndingState", kStartTimeout))
        << game.ReadLog();

    // The sea of the first section, not a flat colour (a picture still
    // black from the loading screen's fade is taken again).
    Look first;
    EXPECT_TRUE(PollUntil(
        [&] {
            first = LookAt(game, dir.Path());
            return first.mean > 40.0 && first.varied > kWidth * kHeight / 50;
        },
        40.0))
        << first.mean << " " << first.varied;

    // About 75 s of film on a quiet machine; the wait allows a busy one.
    ASSERT_TRUE(game.WaitForLog("The ending fades out to the credits.", 240.0)) << game.ReadLog();
    Look fading;
    EXPECT_TRUE(PollUntil([&] { return (fading = LookAt(game, dir.Path(), true)).mean >= 0.0; }, 10.0));
    Look darker;
    EXPECT_TRUE(PollUntil(
        [&] {
            darker = LookAt(game, dir.Path(), true);
            return darker.mean >= 0.0 && darker.mean < fading.mean * 0.6;
        },
        30.0))
        << fading.mean << " " << darker.mean;
    EXPECT_TRUE(game.WaitForLog("CreditsState created.", 60.0)) << game.ReadLog();

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("EndingState created."), std::string::npos);
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("is skipped"), std::string::npos) << run.log;
}

TEST(EndingEndToEnd, TheFinalSceneIgnoresPauseAndFadesIntoTheMenu) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FinalState\rRES_W 320\rRES_H 180"));
    // Each frame a tenth of a second of the game's time however slow the
    // machine: the fade to black then lasts 50 frames, and a busy machine's
    // slow pictures still catch its end. On the wall's clock a busy run's
    // pictures all fell before it or on the menu after it.
    const std::string swaps = dir.File("swaps");
    GameProcess game(
        dir.Path(), {"-log"},
        {{"HARROWTONE_FRAME_CLOCK", "1"}, {"HARROWTONE_CLOCK_SCALE", "1"}, {"HARROWTONE_SWAP_COUNT", swaps}});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FinalState", kStartTimeout))
        << game.ReadLog();
    const auto start = std::chrono::steady_clock::now();
    const long first = SwapCount(swaps);
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    HoldKey(window, "Escape");

    // At 9 s (90 frames) the camera has run its path: the deck on the
    // floor, lit.
    EXPECT_TRUE(PollUntil([&] { return first >= 0 && SwapCount(swaps) >= first + 90; }, 120.0))
        << SwapCount(swaps) << " frames, " << first << " at the start";
    Look scene;
    EXPECT_TRUE(PollUntil(
        [&] {
            scene = LookAt(game, dir.Path());
            return scene.mean > 15.0 && scene.varied > kWidth * kHeight / 100;
        },
        6.0))
        << scene.mean << " " << scene.varied;

    // From 16 s the five-second fade to black (near black toward 20 s: a
    // quarter of the scene's light, or less), then the menu. The dark is
    // looked for from the lit scene on: on a busy machine the menu can be
    // made and lit again before a look that waited for it comes.
    const double nearBlack = scene.mean > 0.0 ? scene.mean * 0.25 : 8.0;
    Look dark;
    EXPECT_TRUE(PollUntil(
        [&] {
            dark = LookAt(game, dir.Path(), true);
            return dark.mean >= 0.0 && dark.mean < nearBlack;
        },
        180.0))
        << dark.mean << " after " << SecondsSince(start) << " s";
    ASSERT_TRUE(game.WaitForLog("MainMenuState created.", 60.0)) << game.ReadLog();
    EXPECT_TRUE(game.WaitForLog("New State set as current State in StateManager: MainMenuState", 60.0))
        << game.ReadLog();

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("FinalState created."), std::string::npos);
    EXPECT_EQ(run.log.find("PauseState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
}

}  // namespace
