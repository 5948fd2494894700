// The opening, the credits and the pause menu in the real binary, driven
// through the X server as a player would.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 60.0;
const double kExitTimeout = 60.0;

void StartIn(TempDir& dir, const std::string& settings) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), settings + "RES_W 320\rRES_H 180"));
}

// Held long enough for a slow frame to see it.
void PressKey(const GameProcess& game, const char* key) {
    HoldKey(WindowOf(game), key, 700000);
    usleep(300000);
}

// Polls the window until the picture passes the test; false after timeout.
bool WaitForPicture(const GameProcess& game, double seconds, const std::function<bool(const WindowImage&)>& ok,
                    WindowImage* last = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    WindowImage image;
    while (std::chrono::steady_clock::now() < deadline) {
        if (GrabWindowOf(game.Pid(), image) && image.width == 320 && ok(image)) {
            if (last) *last = image;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::array<double, 3> Mean(const WindowImage& image) {
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    for (const auto& p : image.rgb)
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
    for (double& v : sum) v /= static_cast<double>(image.rgb.size());
    return sum;
}

int Count(const WindowImage& image, const std::function<bool(const std::array<unsigned char, 3>&)>& test) {
    int n = 0;
    for (const auto& p : image.rgb) n += test(p);
    return n;
}

void Stop(GameProcess& game) {
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("is missing"), std::string::npos) << run.log;
}

TEST(MenusEndToEnd, TheOpeningShowsBothLogosAndHandsOverToTheMainMenu) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    StartIn(dir, "");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("SplashState created.", kStartTimeout)) << game.ReadLog();
    const auto started = std::chrono::steady_clock::now();
    // White with the publisher's dark mark in the middle.
    EXPECT_TRUE(WaitForPicture(game, 30.0, [](const WindowImage& im) {
        // The ring of the mark, above its square hole.
        const auto corner = im.At(4, 4), ring = im.At(160, 40);
        return corner[0] > 200 && corner[2] > 200 && ring[0] < 120;
    }));
    // The blue backdrop.
    EXPECT_TRUE(WaitForPicture(game, 30.0, [](const WindowImage& im) {
        return Count(im, [](const auto& p) { return p[2] > p[0] + 60 && p[1] > p[0] + 30; }) > 320 * 180 / 4;
    }));
    ASSERT_TRUE(game.WaitForLog("MainMenuState created.", 90.0)) << game.ReadLog();
    // Both logos stand their 12 s of the game's time.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              12.0 / GameProcess::ClockScale());
    Stop(game);
}

TEST(MenusEndToEnd, SkippedCreditsUnlockRevisitingAndReachTheMainMenu) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    StartIn(dir, "START_STATE CreditsState\r");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("CreditsState created.", kStartTimeout)) << game.ReadLog();
    // The first card: white letters on black.
    EXPECT_TRUE(WaitForPicture(game, 30.0, [](const WindowImage& im) {
        const int dark = Count(im, [](const auto& p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; });
        const int light = Count(im, [](const auto& p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; });
        return dark > 320 * 180 * 3 / 4 && light > 50;
    }));
    // A press a slow frame missed is made again (bounded).
    const auto logged = [&game](const char* text) { return game.ReadLog().find(text) != std::string::npos; };
    for (int attempt = 0; attempt < 5 && !logged("NotifyRevisitState created."); ++attempt) {
        PressKey(game, "Return");
        game.WaitForLog("NotifyRevisitState created.", 10.0);
    }
    ASSERT_TRUE(logged("NotifyRevisitState created.")) << game.ReadLog();
    for (int attempt = 0; attempt < 5 && !logged("MainMenuState created."); ++attempt) {
        usleep(1500000);  // the notice has come in, and answers Return
        PressKey(game, "Return");
        game.WaitForLog("MainMenuState created.", 10.0);
    }
    ASSERT_TRUE(logged("MainMenuState created.")) << game.ReadLog();
    const std::string save = ReadWholeFile(dir.File("user/save"));
    EXPECT_NE(save.find("FACTORY4_FINISHED"), std::string::npos) << save;
    EXPECT_NE(save.find("REVISIT_UNLOCKED"), std::string::npos) << save;
    Stop(game);
}

TEST(MenusEndToEnd, EscapePausesTheExteriorAndEscapeResumesIt) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    StartIn(dir, "START_STATE FactoryState\rSTART_FACTORY squareFactory\r");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("FactoryState created.", kStartTimeout)) << game.ReadLog();
    usleep(3000000);  // the exterior settles
    WindowImage before;
    ASSERT_TRUE(WaitForPicture(game, 30.0, [](const WindowImage&) { return true; }, &before));
    const std::array<double, 3> seen = Mean(before);
    const auto exterior = [&seen](const WindowImage& im) {
        const std::array<double, 3> now = Mean(im);
                return std::abs(now[0] - seen[0]) < 8 && std::abs(now[1] - seen[1]) < 8 && std::abs(now[2] - seen[2]) < 8;
    };
    PressKey(game, "Escape");
    ASSERT_TRUE(game.WaitForLog("PauseState created.", 30.0)) << game.ReadLog();
    // The picture is changed and the rings stand out of it on the row of
    // the buttons.
    WindowImage paused;
    EXPECT_TRUE(WaitForPicture(game, 30.0, [&exterior](const WindowImage& im) {
        if (exterior(im)) return false;
        int light = 0;
        for (int y = 120; y < 160; ++y)
            for (int x = 0; x < 320; ++x) light += im.At(x, y)[1] > 60;
        return light > 8;  // thin rings at this size
    }, &paused));
    const std::array<double, 3> pausedMean = Mean(paused);
    // Resumed: the paused look is gone (the exterior itself may still move
    // on a loaded machine, so it is not compared pixel for pixel).
    const auto unpaused = [&pausedMean](const WindowImage& im) {
        const std::array<double, 3> now = Mean(im);
        return std::abs(now[0] - pausedMean[0]) > 15 || std::abs(now[1] - pausedMean[1]) > 15 ||
               std::abs(now[2] - pausedMean[2]) > 15;
    };
    usleep(500000);
    // A loaded machine may drop a frame's key: press again until it is back.
    bool resumed = false;
    for (int attempt = 0; attempt < 3 && !resumed; ++attempt) {
        PressKey(game, "Escape");
        resumed = WaitForPicture(game, 10.0, unpaused);
    }
    EXPECT_TRUE(resumed);
    Stop(game);
}

}  // namespace
