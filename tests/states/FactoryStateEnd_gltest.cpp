// The end of a factory in the real binary, as a player reaches it: from the
// square factory's exterior in through its last port, out through the exit
// door, the outro's long flight and the hub at its end; and every other
// factory's exterior starting and showing its building.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/WindowGrab.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640, kHeight = 360;
// An intro is up to 19 s of the game's time, which a busy machine stretches.
const double kIntroTimeout = 120.0;

void StartIn(TempDir& dir, const std::string& factory, const std::string& save) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         "START_STATE FactoryState\rSTART_FACTORY " + factory + "\rRES_W " +
                                             std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight),
                                         save));
}

bool Grab(const GameProcess& game, WindowImage& image) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (GrabWindowOf(game.Pid(), image) && image.width == kWidth) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

double Brightness(const WindowImage& im) {
    double sum = 0.0;
    for (const auto& p : im.rgb) sum += p[0] + p[1] + p[2];
    return im.rgb.empty() ? 0.0 : sum / (3.0 * static_cast<double>(im.rgb.size()));
}

// Pixels across the middle band that stand out from the background colour
// of the factory's file: its building and whatever stands before it. At
// gives the colour of a pixel.
template <typename At>
int StandingIn(int width, int height, const std::array<int, 3>& background, At at) {
    int count = 0;
    for (int y = height / 2 - 20; y <= height / 2 + 20; y += 4)
        for (int x = width / 4; x < width * 3 / 4; x += 4) {
            const std::array<int, 3> p = at(x, y);
            count += std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                         std::abs(p[2] - background[2]) > 60;
        }
    return count;
}

int Standing(const WindowImage& im, const std::array<int, 3>& background) {
    return StandingIn(im.width, im.height, background, [&im](int x, int y) {
        const auto p = im.At(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    });
}

int Standing(SDL_Surface* picture, const std::array<int, 3>& background) {
    return StandingIn(picture->w, picture->h, background, [picture](int x, int y) {
        const Rgb p = PixelAt(picture, x, y);
        return std::array<int, 3>{p.r, p.g, p.b};
    });
}

bool WaitForLogLine(GameProcess& game, const std::string& line, double seconds) {
    return game.WaitForLog(line, seconds);
}

TEST(FactoryStateEndToEnd, TheLastPortsExitPlaysTheOutroAndLeadsToTheHub) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    // Only the third side is open: the view holds on port 2.
    StartIn(dir, "squareFactory", "FACTORY0_NORMAL_2_UNLOCKED true");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    // The camera sinks onto the building for 19 s of the game's time (after
    // two still seconds on the sky), which a busy machine stretches: looked
    // at until the view rests on the building.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kIntroTimeout, [](SDL_Surface* p) {
        return Standing(p, {150, 190, 222}) > 40;
    }));
    WindowImage after;
    ASSERT_TRUE(Grab(game, after));
    EXPECT_GT(Standing(after, {150, 190, 222}), 40) << "the building, not the background, after the intro";

    // Port 2 under the centre of the view, 30 pixels below it; a click a
    // slow frame missed is made again (bounded).
    const std::string entered = "RoomNavigationState created.";
    const auto clicking = std::chrono::steady_clock::now();
    while (game.ReadLog().find(entered) == std::string::npos &&
           std::chrono::steady_clock::now() - clicking < std::chrono::seconds(60)) {
        ClickInWindow(window, kWidth / 2, kHeight / 2 + 30);
        game.WaitForLog(entered, 8.0);
    }
    ASSERT_NE(game.ReadLog().find(entered), std::string::npos) << game.ReadLog();
    // Into room_factory0_c3, the whole room in view once the view rests.
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), kIntroTimeout));

    // The door the port led to stands open low on the right, its heavy leaf
    // swung back right of the doorway: a click on the leaf shuts it, a click
    // on the shut door opens it and passes (again, should a slow frame miss
    // one). The points are where leaf and shut door lie with the view
    // leaning toward a pointer resting on them.
    const int leafX = 452, leafY = 252, doorX = 415, doorY = 250;
    for (int attempt = 0; attempt < 5 && game.ReadLog().find("Starting outro...") == std::string::npos; ++attempt) {
        PointInWindow(window, leafX, leafY);
        usleep(1500000);
        ClickInWindow(window, leafX, leafY);
        usleep(2000000);
        PointInWindow(window, doorX, doorY);
        usleep(1500000);
        ClickInWindow(window, doorX, doorY);
        game.WaitForLog("Starting outro...", 8.0);
    }
    ASSERT_TRUE(game.WaitForLog("Starting outro...", 1.0)) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("Scrubbing inventory...", 30.0)) << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("Finished initializing outro.", 30.0)) << game.ReadLog();

    // Toward the chain's end the brightness goes down: looked at until it
    // has, while the outro still shows (bounded).
    WindowImage late;
    bool darkened = false;
    const auto outroStart = std::chrono::steady_clock::now();
    while (!darkened && game.ReadLog().find("BetweenState created.") == std::string::npos &&
           std::chrono::steady_clock::now() - outroStart < std::chrono::seconds(90)) {
        darkened = Grab(game, late) && Brightness(late) < Brightness(after) - 20.0 &&
                   game.ReadLog().find("BetweenState created.") == std::string::npos;
        if (!darkened) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(darkened) << Brightness(late) << " vs " << Brightness(after);

    EXPECT_TRUE(WaitForLogLine(game, "BetweenState created.", 40.0)) << game.ReadLog();
    const std::string save = ReadWholeFile(dir.File("user/save"));
    EXPECT_NE(save.find("FACTORY0_FINISHED true"), std::string::npos) << save;
    EXPECT_NE(save.find("INVENTORY_GEMS 0"), std::string::npos) << save;

    game.Signal(SIGTERM);
    const GameRun run = game.Wait(kExitTimeout);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(FactoryStateEndToEnd, EveryOtherFactoryStartsAndShowsItsBuilding) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    const struct {
        const char* factory;
        std::array<int, 3> background;
    } rows[] = {{"triangleFactory", {214, 178, 140}}, {"hexFactory", {196, 226, 170}},
                {"cylinderFactory", {230, 206, 120}}, {"spiralFactory", {40, 36, 52}}};
    for (const auto& row : rows) {
        const char* factory = row.factory;
        SCOPED_TRACE(factory);
        TempDir dir;
        StartIn(dir, factory, "");
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
            << game.ReadLog();
        // Past the intro, 15 s of the game's time at most here: the view
        // rests on the building.
        SDL_FreeSurface(StillScreenshot(game, dir.Path(), kIntroTimeout, [&row](SDL_Surface* p) {
            return Standing(p, row.background) > 40;
        }));
        WindowImage image;
        ASSERT_TRUE(Grab(game, image));
        EXPECT_GT(Standing(image, row.background), 40) << "not all background";
        game.Signal(SIGTERM);
        const GameRun run = game.Wait(kExitTimeout);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.log.find("FactoryState created."), std::string::npos);
        EXPECT_NE(run.log.find("Finished creating FactoryState."), std::string::npos);
        EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    }
}

}  // namespace
