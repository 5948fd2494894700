// The items in the real binary, driven through xdotool as a player would:
// a gear collected into the row and kept across a restart, gems of a save
// dragged and let go, and a tape world's gem collected with no room below.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// How many pixels of the box pass the test, in a fresh screenshot (which is
// then removed, so the next one is found).
int CountPixels(const GameProcess& game, const std::string& dir, int x0, int y0, int x1, int y1,
                const std::function<bool(const Rgb&)>& test, long* brightness = nullptr) {
    if (!TakeScreenshot(game, dir)) return -1;
    const std::string path = FindScreenshot(dir);
    SDL_Surface* rgba = LoadScreenshot(path);
    std::remove(path.c_str());
    if (!rgba) return -1;
    int n = 0;
    long sum = 0;
    for (int y = y0; y < y1 && y < rgba->h; ++y)
        for (int x = x0; x < x1 && x < rgba->w; ++x) {
            const Rgb p = PixelAt(rgba, x, y);
            n += test(p);
            sum += p.r + p.g + p.b;
        }
    if (brightness) *brightness = sum;
    SDL_FreeSurface(rgba);
    return n;
}

bool Bright(const Rgb& p) { return p.r + p.g + p.b > 240; }
bool Lit(const Rgb& p) { return p.r + p.g + p.b > 90; }
// The gems' own green, far from the rooms' grey-greens.
bool Green(const Rgb& p) { return p.g > 90 && p.g > 2 * p.r && p.g * 2 > 3 * p.b; }

struct Game {
    explicit Game(const std::string& settings, const std::string& save = "") {
        GameProcess::LinkContent(dir.Path());
        EXPECT_EQ(system(("mkdir -p '" + dir.File("user") + "'").c_str()), 0);
        WriteWholeFile(dir.File("user/settings"), settings + "\rRES_W 640\rRES_H 360");
        if (!save.empty()) WriteWholeFile(dir.File("user/save"), save);
    }
    TempDir dir;
};

const char* const kGearRoom = "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_a3";

// The gear to the right of door 0 grows under the pointer, glides into the
// row at the bottom middle when clicked, is saved absent and counted, and
// after a restart only the row shows it.
TEST(ItemsEndToEnd, AGearCollectedGlidesIntoTheRowAndStaysThereAfterARestart) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    Game setup(kGearRoom);
    const std::string& dir = setup.dir.Path();
    int resting = 0, grown = 0, rowBefore = 0, rowAfter = 0;
    {
        GameProcess game(dir, {"-log"});
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                    kStartTimeout))
            << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        Pointer(window, 20, 20);
        usleep(3000000);  // the camera settles on the door
        resting = CountPixels(game, dir, 380, 60, 560, 240, Bright);
        rowBefore = CountPixels(game, dir, 260, 300, 380, 360, Lit);
        Pointer(window, 465, 150);
        usleep(2000000);
        grown = CountPixels(game, dir, 380, 60, 560, 240, Bright);
        ClickInWindow(window, 465, 150);
        Pointer(window, 20, 20);
        usleep(4000000);  // the 2 s glide, on a slow machine
        rowAfter = CountPixels(game, dir, 260, 300, 380, 360, Lit);
        game.Signal(SIGTERM);
        GameRun run = game.Wait(kExitTimeout);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    }
    EXPECT_GT(resting, 200);
    EXPECT_GT(grown, resting + resting / 4) << resting << " " << grown;
    EXPECT_GT(rowAfter, rowBefore + 100) << rowBefore << " " << rowAfter;
    const std::string save = ReadWholeFile(setup.dir.File("user/save"));
    EXPECT_NE(save.find("room_factory0_a3_GEARPICKUP1_PRESENT false"), std::string::npos) << save;
    EXPECT_NE(save.find("INVENTORY_SMALL_COGS 1"), std::string::npos) << save;

    GameProcess again(dir, {"-log"});
    ASSERT_TRUE(again.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                 kStartTimeout));
    const std::string window = WindowOf(again);
    ASSERT_FALSE(window.empty());
    Pointer(window, 20, 20);
    usleep(3000000);
    const int gone = CountPixels(again, dir, 380, 60, 560, 240, Bright);
    const int row = CountPixels(again, dir, 260, 300, 380, 360, Lit);
    again.Signal(SIGTERM);
    EXPECT_FALSE(again.Wait(kExitTimeout).timedOut);
    EXPECT_LT(gone, resting / 3) << resting << " " << gone;
    EXPECT_GT(row, rowBefore + 100) << rowBefore << " " << row;
}

// Two gems of the save show green in the row; one pressed and dragged
// follows the pointer up the view and, let go, glides back.
TEST(ItemsEndToEnd, GemsOfTheSaveShowInTheRowAndADraggedOneGlidesBack) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    Game setup("START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0",
               "INVENTORY_GEMS 2");
    const std::string& dir = setup.dir.Path();
    GameProcess game(dir, {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    Pointer(window, 20, 20);
    usleep(3000000);
    // The two gems sit side by side at the bottom middle (their green light
    // tints the room too, so only the row's own boxes are counted).
    const int left = CountPixels(game, dir, 260, 300, 318, 360, Green);
    const int right = CountPixels(game, dir, 322, 300, 380, 360, Green);

    Pointer(window, 295, 335);
    usleep(1500000);
    Shell("xdotool mousedown --window " + window + " 1");
    for (int step = 1; step <= 8; ++step) {
        Pointer(window, 295 - step * 10, 335 - step * 20);
        usleep(250000);
    }
    usleep(1500000);
    const int leftHeld = CountPixels(game, dir, 260, 300, 318, 360, Green);
    const int followed = CountPixels(game, dir, 150, 120, 260, 240, Green);
    Shell("xdotool mouseup --window " + window + " 1");
    Pointer(window, 20, 20);
    usleep(10000000);  // ten percent a frame, on a slow machine
    const int leftAfter = CountPixels(game, dir, 260, 300, 318, 360, Green);
    const int followedAfter = CountPixels(game, dir, 150, 120, 260, 240, Green);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_GT(left, 200) << left << " " << right;
    EXPECT_GT(right, 200) << left << " " << right;
    EXPECT_LT(leftHeld, left / 2) << left << " " << leftHeld;
    EXPECT_GT(followed, followedAfter + 200) << followed << " " << followedAfter;
    EXPECT_GT(leftAfter, leftHeld + (left - leftHeld) / 5) << left << " " << leftHeld << " " << leftAfter;
    EXPECT_NE(ReadWholeFile(setup.dir.File("user/save")).find("INVENTORY_GEMS 2"), std::string::npos);
}

// Started on its own, the forest's gem is collected: the world's picture
// turns (the ground under the noise spread), and with no room below the
// gem is let go, logged, and the world stays.
TEST(ItemsEndToEnd, ATapeWorldsGemCollectedAloneTurnsTheWorldAndIsLetGo) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    Game setup("START_STATE TapeWorldState\rSTART_FACTORY squareFactory\rSTART_TAPE forest");
    const std::string& dir = setup.dir.Path();
    GameProcess game(dir, {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: TapeWorldState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    usleep(2000000);
    // The ground below the gem, which the collection darkens.
    long before = 0, after = 0;
    CountPixels(game, dir, 0, 290, 640, 360, Bright, &before);
    Pointer(window, 320, 181);
    usleep(1500000);
    ClickInWindow(window, 320, 181);
    const bool letGo = game.WaitForLog("was collected with no room below to take it; it is let go.", 30.0);
    usleep(1000000);
    CountPixels(game, dir, 0, 290, 640, 360, Bright, &after);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(letGo) << run.log;
    EXPECT_GT(std::labs(after - before), before / 10) << before << " " << after;
    EXPECT_EQ(ReadWholeFile(setup.dir.File("user/save")).find("FOREST_GEMS"), std::string::npos);
}

}  // namespace
