// The items in the real binary, driven through xdotool as a player would:
// a gear collected into the row and kept across a restart, gems of a save
// dragged and let go, and a tape world's gem collected with no room below.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/FirstRoomItems.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

bool Bright(const Rgb& p) { return p.r + p.g + p.b > 240; }

struct Game {
    explicit Game(const std::string& settings, const std::string& save = "") {
        EXPECT_TRUE(GameProcess::PrepareUser(dir.Path(), settings + "\rRES_W 640\rRES_H 360", save));
    }
    TempDir dir;
};

const char* const kGearRoom = "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_a3";

const Box kLeftGem{260, 300, 318, 360};   // the first of two gems in the row
const Box kRightGem{322, 300, 380, 360};  // the second
const Box kDraggedTo{150, 120, 260, 240}; // where the first is dragged to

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
        Pointer(window, 320, 180);
        EXPECT_TRUE(SettleOnTheDoor(game, dir, resting, rowBefore)) << resting;
        // The clock (object 0) hangs on the back wall above the gear: with
        // the view leaning toward it, the middle of its face is its cream
        // dial, which neither the grey-green wall nor the room's browns are.
        {
            int cx = 0, cy = 0, ex = 0, ey = 0;
            WhereSeen(640, 360, -20.0f, -15.0f, glm::vec3(-20.0f, -7.0f, 29.5f), cx, cy);
            WhereSeen(640, 360, -20.0f, -15.0f, glm::vec3(-18.75f, -7.0f, 29.5f), ex, ey);
            const int half = std::max(2, std::abs(ex - cx) * 3 / 5);
            const Box face{cx - half, cy - half, cx + half, cy + half};
            Pointer(window, cx, cy);
            int dial = 0;
            const auto cream = [](const Rgb& p) { return p.r > 80 && p.r >= p.g && p.g > p.b + 8; };
            EXPECT_TRUE(PollUntil(
                [&] { return (dial = Picture(game, dir).Count(face, cream)) * 2 > (2 * half) * (2 * half); }, 30.0))
                << dial << " dial pixels of " << (2 * half) * (2 * half) << " round (" << cx << ", " << cy << ")";
            Pointer(window, 320, 180);
        }
        CollectTheGear(game, dir, window, resting, rowBefore, grown, rowAfter);
        game.Signal(SIGTERM);
        GameRun run = game.Wait(kExitTimeout);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    }
    EXPECT_GT(resting, 100);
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
    Pointer(window, 320, 180);
    int gone = 0, row = 0;
    EXPECT_TRUE(SettleOnTheDoor(again, dir, gone, row));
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
    // The two gems sit side by side at the bottom middle (their green light
    // tints the room too, so only the row's own boxes are counted).
    int left = 0, right = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            Picture picture(game, dir);
            left = picture.Count(kLeftGem, GemGreen);
            right = picture.Count(kRightGem, GemGreen);
            return left > 200 && right > 200;
        },
        60.0))
        << left << " " << right;

    // A press starts a drag only once the row has seen the pointer over the
    // gem, which a busy machine may show late: a press that did not take
    // the gem is let go and made again.
    int leftHeld = 0, followed = 0;
    bool dragged = false;
    for (int attempt = 0; attempt < 3 && !dragged; ++attempt) {
        Pointer(window, 295, 335);
        usleep(300000);
        // Two pictures asked for after the move come from frames that have
        // seen the pointer there, however slow the frames are.
        for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir));
        Shell("xdotool mousedown --window " + window + " 1");
        for (int step = 1; step <= 8; ++step) {
            Pointer(window, 295 - step * 10, 335 - step * 20);
            usleep(100000);
        }
        dragged = PollUntil(
            [&] {
                Picture picture(game, dir);
                leftHeld = picture.Count(kLeftGem, GemGreen);
                followed = picture.Count(kDraggedTo, GemGreen);
                return followed > 200 && leftHeld < left / 2;
            },
            20.0);
        if (!dragged) {
            Shell("xdotool mouseup --window " + window + " 1");
            Pointer(window, 20, 20);
            usleep(1000000);
        }
    }
    Shell("xdotool mouseup --window " + window + " 1");
    Pointer(window, 20, 20);
    // Ten percent of the way a frame, back to its slot.
    int leftAfter = 0, followedAfter = 0;
    const bool back = PollUntil(
        [&] {
            Picture picture(game, dir);
            leftAfter = picture.Count(kLeftGem, GemGreen);
            followedAfter = picture.Count(kDraggedTo, GemGreen);
            return leftAfter > leftHeld + (left - leftHeld) / 2 && followed > followedAfter + 200;
        },
        60.0);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_TRUE(dragged) << left << " " << leftHeld << " " << followed;
    EXPECT_TRUE(back) << left << " " << leftHeld << " " << leftAfter << "; " << followed << " " << followedAfter;
    EXPECT_NE(ReadWholeFile(setup.dir.File("user/save")).find("INVENTORY_GEMS 2"), std::string::npos);
}

// Started on its own, the forest's gem is collected: the world's picture
// turns (the ground under the noise spread), and with no room below the
// world ends into the main menu when the collection has played out.
TEST(ItemsEndToEnd, ATapeWorldsGemCollectedAloneTurnsTheWorldAndEndsInTheMainMenu) {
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
    // The ground below the gem, which the collection darkens, once the
    // world has faded in (two looks agree).
    const Box ground{0, 290, 640, 360};
    long before = 0, after = 0, previous = -1;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture(game, dir).Count(ground, Bright, &before);
            const bool settled = previous > 0 && std::labs(before - previous) * 50 <= previous;
            previous = before;
            return settled;
        },
        60.0));
    // The click collects only once the gem has been seen under the pointer:
    // one that came too early is made again.
    const std::string letGoLine = "has no room below; the main menu is shown.";
    bool letGo = false;
    for (int attempt = 0; attempt < 3 && !letGo; ++attempt) {
        Pointer(window, 320, 181);
        usleep(1000000);
        ClickInWindow(window, 320, 181);
        letGo = game.WaitForLog(letGoLine, 20.0);
    }
    const bool turned = PollUntil(
        [&] {
            Picture(game, dir).Count(ground, Bright, &after);
            return std::labs(after - before) > before / 10;
        },
        20.0);
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(letGo) << run.log;
    EXPECT_TRUE(turned) << before << " " << after;
    EXPECT_NE(run.log.find("New State set as current State in StateManager: MainMenuState"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(setup.dir.File("user/save")).find("FOREST_GEMS"), std::string::npos);
}

}  // namespace
