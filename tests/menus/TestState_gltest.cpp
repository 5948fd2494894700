// The test state seen as a player would: the real binary started on it,
// its window read back from the display.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

bool Near(const std::array<unsigned char, 3>& got, int r, int g, int b, int tolerance) {
    return std::abs(got[0] - r) <= tolerance && std::abs(got[1] - g) <= tolerance && std::abs(got[2] - b) <= tolerance;
}

// The yard in the middle of the lit scene, over the grey the colour balance
// makes of the 0.7 clear colour (contrast 1.25 about mid grey: 191).
TEST(TestStateEndToEnd, ShowsTheLitYardThroughThePostProcessingChain) {
    // Grabs read the window's pixels: no other test's window may cover it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE TestState\rRES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TestState created.", kStartTimeout)) << game.ReadLog();

    // Frames take a while under the sanitizers: wait for the background.
    WindowImage image;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        drawn = GrabWindowOf(game.Pid(), image) && image.width == 320 && Near(image.At(3, 3), 191, 191, 191, 3);
    }
    ASSERT_TRUE(drawn) << (image.width ? std::to_string(image.At(3, 3)[0]) : std::string("no window"));
    EXPECT_TRUE(Near(image.At(316, 176), 191, 191, 191, 3));
    int yard = 0;
    for (const auto& p : image.rgb)
        if (!Near(p, 191, 191, 191, 12)) ++yard;
    EXPECT_GT(yard, image.width * image.height / 50) << "the yard covers too little of the window";

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("OpenGL error"), std::string::npos) << run.log;
}

// Both bars over the picture; dragging "Contrast" to the right changes the
// picture, and the drag is the bars' alone.
TEST(TestStateEndToEnd, DraggingContrastInItsBarChangesThePicture) {
    // Grabs read the window's pixels: no other test's window may cover it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE TestState\rRES_W 640\rRES_H 360"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("TestState created.", kStartTimeout)) << game.ReadLog();

    WindowImage image;
    const auto waitFor = [&](auto ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (GrabWindowOf(game.Pid(), image) && image.width == 640 && ready()) return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return Near(image.At(630, 10), 191, 191, 191, 3); }))
        << image.width << " " << (image.width ? int(image.At(630, 10)[0]) : -1);
    // Something other than the grey inside each bar's place, the "CSB" one at
    // (16, 16) and the "Light" one at (16, 228).
    const auto barDrawn = [&](int left, int top) {
        int marked = 0;
        for (int y = top + 4; y < top + 60; ++y)
            for (int x = left + 4; x < left + 200; ++x) marked += !Near(image.At(x, y), 191, 191, 191, 12);
        return marked > 2000;
    };
    EXPECT_TRUE(barDrawn(16, 16));
    EXPECT_TRUE(barDrawn(16, 228));

    const std::string id = WindowOf(game);
    ASSERT_FALSE(id.empty());
    // "Contrast" is the first row under the bar's title.
    Shell("xdotool mousemove --window " + id + " 100 46");
    usleep(700000);
    Shell("xdotool mousedown 1");
    usleep(700000);
    for (int x = 110; x <= 220; x += 10) {
        Shell("xdotool mousemove --window " + id + " " + std::to_string(x) + " 46");
        usleep(150000);
    }
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(waitFor([&] { return !Near(image.At(630, 10), 191, 191, 191, 12); }))
        << int(image.At(630, 10)[0]);

    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("Tweak bars:"), std::string::npos) << run.log;
}

}  // namespace
