// The forest tape in the real binary, played as a new player would: clicked
// in the first room, it is saved owned, the deck rises and plays it into its
// world; Space returns it onto the shelf; Space opens the shelf and a click
// plays it again. Restarted, the room has no tape and the shelf shows it.
// Played once more, the world's gem clicked ends in the room's row.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "support/FirstRoomItems.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

using Clock = std::chrono::steady_clock;

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const char* const kSettings =
    "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_a3\rRES_W 640\rRES_H 360";
const char* const kRoomShown = "New State set as current State in StateManager: RoomNavigationState";
const Box kWhole{0, 0, 640, 360};

// The forest skin's magenta-pink, and the deck body's blue: hues nothing
// else of the first room wears. The skin is bright: the dim magenta fringes
// the colour split leaves at the room's edges are not it.
bool ForestSkin(const Rgb& p) { return p.r > 150 && p.r > p.g + 100 && p.b > p.g * 3 / 2; }
bool DeckBlue(const Rgb& p) { return p.b > 100 && p.b > p.r * 3 / 2 + 10 && p.b > p.g + 30; }
// The deck's cable, deck_wire_texture's yellow lit by the room: red and
// green high, blue far below both. Nothing else of the room wears it.
bool WireYellow(const Rgb& p) { return p.r > 140 && p.g > p.r / 2 && p.b * 3 < p.r; }

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The game's window is looked up again for every press and click, as the
// screenshots do: the first window found at start is not always the one
// that stays, and events sent to a window that has gone are lost.
void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

struct Player {
    Player() {
        EXPECT_TRUE(GameProcess::PrepareUser(dir.Path(), kSettings));
    }
    std::string Save() const { return ReadWholeFile(dir.File("user/save")); }
    TempDir dir;
};

// Looks until the forest skin shows (at least minimum pixels, right of the
// centre when asked) and two looks agree; its centre then.
int lastSeen = 0;  // the pixels of the last look, for the failure message

bool FindTape(const GameProcess& game, const std::string& dir, int minimum, bool rightOfCentre, SDL_Point& at,
              double timeout) {
    int previous = -1;
    return PollUntil(
        [&] {
            const int n = lastSeen = Picture(game, dir).Count(kWhole, ForestSkin, nullptr, &at);
            const bool ok = n >= minimum && (!rightOfCentre || at.x > 320) && Settled(previous, n);
            previous = n;
            return ok;
        },
        timeout);
}

// Presses Space until the shelf shows the tape right of the centre: a press
// a slow frame missed (no skin at all in sight) is made again.
bool OpenShelf(const GameProcess& game, const std::string& dir, SDL_Point& at) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Held for two seconds: on a loaded machine a sanitized frame can
        // outlast the usual hold, and a press that starts and ends between
        // two frames is never seen. Held, it is still one press.
        HoldKey(WindowOf(game), "space", 2000000);
        if (FindTape(game, dir, 300, true, at, 6.0)) return true;
        // Seen but still moving: the shelf opens slowly on a busy machine,
        // and another press would close it.
        if (lastSeen >= 50) return FindTape(game, dir, 300, true, at, 30.0);
    }
    return false;
}

TEST(TapesEndToEnd, TheForestTapePlaysReturnsToTheShelfAndPlaysAgain) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    Player run;
    const std::string& dir = run.dir.Path();
    int tapeInRoom = 0;
    {
        GameProcess game(dir, {"-log"});
        ASSERT_TRUE(game.WaitForLog(kRoomShown, kStartTimeout)) << game.ReadLog();
        // How long loading takes on this machine right now: what a world may
        // open late by.
        const double startup = game.SecondsSinceStart();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        // The pointer in the middle: the view shows the whole room square on.
        Pointer(window, 320, 180);

        // The room at rest first (the tape itself never is: it spins in
        // place), then the tape's centre; small, the whole room in view.
        ASSERT_TRUE(SettleOnTheRoom(game, dir, tapeInRoom));
        SDL_Point tape{-1, -1};
        ASSERT_TRUE(SeeTheTapeInTheRoom(game, dir, tapeInRoom, tape));
        Clock::time_point clicked;
        std::string clickTrail;
        ASSERT_TRUE(ClickTapeUntilSaved(game, dir, tape, tapeInRoom,
                                        "room_factory0_a3_TAPEPICKUP_forest_PRESENT false", clicked, clickTrail))
            << clickTrail << "\n" << tapeInRoom << " pixels about " << tape.x << ", " << tape.y << "\n" << game.ReadLog();
        Pointer(WindowOf(game), 20, 20);
        EXPECT_NE(run.Save().find("TAPE_FOREST_STATE 0"), std::string::npos) << run.Save();

        // The deck has risen 3 s after the click, and stands until the world
        // opens (looked at until it shows: a busy machine's pictures are slow).
        while (Since(clicked) < 3.0 / GameProcess::ClockScale()) usleep(50000);
        int blue = 0;
        EXPECT_TRUE(PollUntil([&] { return (blue = Picture(game, dir).Count(kWhole, DeckBlue)) > 3000; }, 20.0))
            << blue;
        // Its cable runs out beside it.
        {
            Picture shot(game, dir);
            SDL_Point deckAt{-1, -1}, wireAt{-1, -1};
            const int deckPixels = shot.Count(kWhole, DeckBlue, nullptr, &deckAt);
            const int wirePixels = shot.Count(kWhole, WireYellow, nullptr, &wireAt);
            EXPECT_GT(wirePixels, 300) << deckPixels << " deck pixels about " << deckAt.x << ", " << deckAt.y;
            EXPECT_LT(std::abs(wireAt.y - deckAt.y), 100) << wireAt.y << " against " << deckAt.y;
            EXPECT_GT(std::abs(wireAt.x - deckAt.x), 40) << wireAt.x << " against " << deckAt.x;
        }

        // The world opens 8.5 s after the click: never early; late only by
        // the world's loading, which takes no longer than the game's start
        // did in this run (4 s at the least): a busy machine slows both.
        const double late = std::max(4.0, startup);
        ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", 8.5 + 2.0 * late)) << game.ReadLog();
        const double opened = Since(clicked);
        EXPECT_GT(opened, 7.5 / GameProcess::ClockScale());
        EXPECT_LT(opened, 8.5 + late) << "the game started in " << startup << " s";

        // Space: back in the room the tape rises out of the deck and glides
        // onto the shelf, right of the centre, 2.8 s later.
        // A press a slow frame missed is made again.
        Clock::time_point pressed;
        bool left = false;
        for (int attempt = 0; attempt < 3 && !left; ++attempt) {
            usleep(1000000);
            pressed = Clock::now();
            HoldKey(WindowOf(game), "space");
            left = game.WaitForLog("The tape world \"forest\" is left for the room below.", 5.0);
            // The world darkens for half a second before it hands back.
        }
        ASSERT_TRUE(left) << game.ReadLog();
        // The tape stands on the open shelf for about two seconds before
        // the shelf closes by itself. A busy machine takes nearly as long
        // for one picture, so the looks can fall either side of that
        // window: the check is made only when the looks came often enough
        // to see it (the shelf opened by hand below shows the tape either way).
        double shelved = -1.0;
        SDL_Point onShelf{-1, -1};
        int seenPixels = 0, looks = 0;
        Clock::time_point firstLook = Clock::now();
        const bool seenOnShelf = PollUntil(
            [&] {
                // When the look began: a picture takes a while on a busy
                // machine.
                const double lookedAt = Since(pressed);
                seenPixels = Picture(game, dir).Count(kWhole, ForestSkin, nullptr, &onShelf);
                ++looks;
                const bool seen = seenPixels > 300 && onShelf.x > 400;
                if (seen) shelved = lookedAt;
                return seen;
            },
            6.0);
        const double lookInterval = Since(firstLook) / std::max(looks, 1);
        if (seenOnShelf) {
            EXPECT_GT(shelved, 1.5 / GameProcess::ClockScale());
            // The world darkens for half a second before it hands back.
            EXPECT_LT(shelved, 5.0);
        } else {
            EXPECT_GT(lookInterval, 1.0 / GameProcess::ClockScale())
                << seenPixels << " at " << onShelf.x << ", " << onShelf.y << " in " << looks << " looks\n"
                << game.ReadLog();
        }

        // The shelf closes by itself; Space opens it again and a click on
        // the tape plays it once more.
        EXPECT_TRUE(PollUntil([&] { return Picture(game, dir).Count(kWhole, ForestSkin) < 50; }, 30.0));
        usleep(500000);
        ASSERT_TRUE(OpenShelf(game, dir, onShelf)) << lastSeen << " at " << onShelf.x;
        bool replayed = false;
        for (int attempt = 0; attempt < 3 && !replayed; ++attempt) {
            const std::string window = WindowOf(game);
            Pointer(window, onShelf.x, onShelf.y);
            usleep(1000000);
            ClickInWindow(window, onShelf.x, onShelf.y);
            replayed = PollUntil([&] { return Occurrences(game.ReadLog(), "TapeWorldState created.") == 2; }, 12.0);
        }
        EXPECT_TRUE(replayed) << game.ReadLog();

        game.Signal(SIGTERM);
        GameRun ended = game.Wait(kExitTimeout);
        ASSERT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.exitCode, 0);
        EXPECT_EQ(ended.log.find("No builder for type \"TAPE\""), std::string::npos);
        EXPECT_EQ(ended.log.find("was not found"), std::string::npos) << ended.log;
    }

    // Restarted: the room has no tape; Space shows it on the shelf.
    GameProcess again(dir, {"-log"});
    ASSERT_TRUE(again.WaitForLog(kRoomShown, kStartTimeout));
    const std::string window = WindowOf(again);
    ASSERT_FALSE(window.empty());
    Pointer(window, 20, 20);
    int inRoom = -1;
    EXPECT_TRUE(SettleOnTheRoom(again, dir, inRoom));
    // Two looks can fall in one slow frame and agree before the room has
    // settled: it is looked at until the tape is gone from it.
    EXPECT_TRUE(PollUntil(
        [&] {
            inRoom = Picture(again, dir).Count(kWhole, ForestSkinInTheRoom);
            return inRoom * 5 < tapeInRoom;
        },
        30.0))
        << inRoom << " of " << tapeInRoom;
    SDL_Point shelved{-1, -1};
    EXPECT_TRUE(OpenShelf(again, dir, shelved)) << lastSeen << " at " << shelved.x << "\n" << again.ReadLog();
    again.Signal(SIGTERM);
    EXPECT_FALSE(again.Wait(kExitTimeout).timedOut);
}

// A new player's way: the tape played, the world emerges and its gem,
// clicked in the middle of the view, comes back with the player into the
// room's row of items and is saved taken.
TEST(TapesEndToEnd, TheForestsGemClickedInItsWorldEndsInTheRoomsRow) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    Player run;
    const std::string& dir = run.dir.Path();
    GameProcess game(dir, {"-log"});
    ASSERT_TRUE(game.WaitForLog(kRoomShown, kStartTimeout)) << game.ReadLog();
    Pointer(WindowOf(game), 320, 180);
    int tapeInRoom = 0;
    ASSERT_TRUE(SettleOnTheRoom(game, dir, tapeInRoom));
    SDL_Point tape{-1, -1};
    ASSERT_TRUE(SeeTheTapeInTheRoom(game, dir, tapeInRoom, tape));
    Clock::time_point clicked;
    std::string clickTrail;
    ASSERT_TRUE(ClickTapeUntilSaved(game, dir, tape, tapeInRoom, "room_factory0_a3_TAPEPICKUP_forest_PRESENT false",
                                    clicked, clickTrail))
        << clickTrail << "\n" << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("TapeWorldState created.", 30.0)) << game.ReadLog();

    ASSERT_TRUE(CollectTheWorldsGem(game, "forest")) << game.ReadLog();
    int inRow = 0;
    EXPECT_TRUE(PollUntil([&] { return (inRow = Picture(game, dir).Count(kItemRow, GemGreen)) > 20; },
                          15.0))
        << inRow;
    EXPECT_TRUE(PollUntil([&] { return run.Save().find("FOREST_GEMS true") != std::string::npos; }, 10.0))
        << run.Save();
    game.Signal(SIGTERM);
    GameRun ended = game.Wait(kExitTimeout);
    ASSERT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.log.find("was not found"), std::string::npos) << ended.log;
}

}  // namespace
