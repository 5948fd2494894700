// The puzzle mechanisms in the real binary, driven with xdotool as a player
// would: a gem dragged from the row onto the lock of the square factory's
// c2 opens its door and stays seated after a restart; the right switch of
// c1 turns on and is on again after a restart; the triangle factory's
// splitter shows its upper meter green, yellow and red.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomPlay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

bool Green(const Rgb& p) { return p.g > 90 && p.g > 2 * p.r && p.g * 2 > 3 * p.b; }
bool Yellow(const Rgb& p) { return p.r > 90 && p.g > 90 && p.b * 2 < p.r; }
bool Red(const Rgb& p) { return p.r > 90 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool Any(const Rgb&) { return true; }

// The switch plate's light grey against the dark wall.
bool PlateGrey(const Rgb& p) {
    return p.r > 100 && p.g > 100 && p.b > 90 && std::abs(p.r - p.g) < 40 && std::abs(p.g - p.b) < 50;
}

// The near white of a knob (and of the hover outline) on the grey plate.
bool KnobWhite(const Rgb& p) { return p.r > 185 && p.g > 185 && p.b > 185; }

// c1's three switch plates as one picture shows them, left to right: the
// band of wall between the two doors, searched column by column for a
// plate's grey (a plate is about 20 pixels wide, the next 28 on).
struct Plates {
    int found = 0;
    SDL_Point centre[3] = {};
    int knob[3] = {};  // the near-white pixels of each plate: its knob, and its outline while hovered
};

Plates FindPlates(const Picture& picture) {
    const int top = 195, bottom = 280;
    Plates plates;
    int x = 250;
    while (plates.found < 3 && x < 400) {
        if (picture.Count(Box{x, top, x + 1, bottom}, PlateGrey) < 5) {
            ++x;
            continue;
        }
        const int k = plates.found++;
        picture.Count(Box{x, top, x + 22, bottom}, PlateGrey, nullptr, &plates.centre[k]);
        plates.knob[k] = picture.Count(Box{x - 4, top, x + 22, bottom}, KnobWhite);
        x += 22;
    }
    return plates;
}

// All three plates, fully lit: the two switches that stay off show their
// knobs' white (a room still fading in shows it dimmer, or not at all).
bool PlatesLit(const Plates& plates) { return plates.found == 3 && plates.knob[1] >= 20 && plates.knob[2] >= 20; }

// The plates once the view has come to rest where the pointer leaves it:
// two looks in a row, lit, in the same places (bounded; the last look when
// the time is up).
Plates RestingPlates(const GameProcess& game, const std::string& dir, double seconds) {
    Plates last;
    PollUntil(
        [&] {
            const Plates now = FindPlates(Picture(game, dir));
            bool still = PlatesLit(now) && PlatesLit(last);
            for (int k = 0; still && k < 3; ++k)
                still = std::abs(now.centre[k].x - last.centre[k].x) <= 1 && std::abs(now.centre[k].y - last.centre[k].y) <= 1;
            last = now;
            return still;
        },
        seconds);
    return last;
}

class PuzzlesEndToEnd : public OwnDisplayTest {
protected:
    void Start(const std::string& factory, const std::string& room, const std::string& save) {
        ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), RoomViewSettings(factory, room, kWidth, kHeight), save));
    }
    static void Stop(GameProcess& game) { StopCleanly(game, kExitTimeout); }
};

// c2 in a 640 x 360 window: the lock right of door 1 about (403, 238), the
// door's panel about (367, 238), the gem alone in the row at (318, 328).
TEST_F(PuzzlesEndToEnd, AGemDraggedOntoTheLockOpensTheDoorAndStaysSeated) {
    Start("squareFactory", "room_factory0_c2", "INVENTORY_GEMS 1");
    SDL_Point lock{403, 238};
    const Box doorway{347, 208, 387, 268};
    long shutBrightness = 0;
    {
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                    kStartTimeout)) << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(FindTheLock(game, dir.Path(), window, lock));
        int warm = 0;
        EXPECT_TRUE(PollUntil(
            [&] {
                Picture shut(game, dir.Path());
                warm = shut.Count(Box{lock.x - 20, lock.y - 24, lock.x + 20, lock.y + 24}, LockRed);
                shut.Count(doorway, Any, &shutBrightness);
                return warm > 20;
            },
            30.0))
            << "red while locked: " << warm << " at " << lock.x << ", " << lock.y;
        // Tried, the shut door only flashes the lock.
        ClickInWindow(window, 367, 238);
        usleep(1500000);
        EXPECT_FALSE(SaveHas(dir.Path(), "LOCK_room_factory0_c2_1_UNLOCKED"));

        // Pressed in the row, the gem follows the pointer onto the lock and
        // is let go over it.
        EXPECT_TRUE(
            DragFromTheRow(dir.Path(), window, SDL_Point{318, 328}, lock, "LOCK_room_factory0_c2_1_UNLOCKED true"))
            << "lock at " << lock.x << ", " << lock.y << "\n" << game.ReadLog();
        // The door swings open: looked at until the doorway shows it.
        long openBrightness = 0;
        PollUntil(
            [&] {
                Picture(game, dir.Path()).Count(doorway, Any, &openBrightness);
                return std::labs(openBrightness - shutBrightness) > shutBrightness / 10;
            },
            30.0);
        EXPECT_GT(std::labs(openBrightness - shutBrightness), shutBrightness / 10)
            << "the doorway " << shutBrightness << " " << openBrightness;
        Stop(game);
    }
    // Again: the gem sits in the lock, green, and the door is shut but free.
    GameProcess again(dir.Path(), {"-log"});
    ASSERT_TRUE(again.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                 kStartTimeout)) << again.ReadLog();
    const std::string window = WindowOf(again);
    ASSERT_FALSE(window.empty());
    // The pointer is put back on the lock at each look: a move sent while
    // a slow start was still making its window is lost, and the view would
    // not lean the lock to where the first run saw it.
    int green = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Pointer(window, lock.x, lock.y);
            // The green light stands on the other side of the lock from the
            // red one that the first run followed.
            green = Picture(again, dir.Path()).Count(Box{lock.x - 40, lock.y - 40, lock.x + 40, lock.y + 40}, Green);
            return green > 10;
        },
        60.0))
        << "lock at " << lock.x << ", " << lock.y << ": " << green;
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_GEMS 0"));
    Stop(again);
}

// Switch id 3, the only one usable at first, is the plan's "right" one; the
// view shows the room from the back wall's front, so its plate is the left
// of the three between the doors. The view leans toward the pointer and the
// plates move with it, so the pointer follows the plate, looked for anew in
// each picture, until it rests on it and the plate answers with its outline.
TEST_F(PuzzlesEndToEnd, TheRightSwitchOfC1TurnsOnAndStaysOn) {
    Start("squareFactory", "room_factory0_c1", "");
    const std::string key = "room_factory0_c1_WALLSWITCH3_STATE true";
    {
        GameProcess game(dir.Path(), {"-log"});
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                    kStartTimeout)) << game.ReadLog();
        const std::string window = WindowOf(game);
        ASSERT_FALSE(window.empty());
        Pointer(window, kWidth / 2, kHeight / 2);
        const Plates plates = RestingPlates(game, dir.Path(), 60.0);
        ASSERT_TRUE(PlatesLit(plates)) << plates.found << " plates, knobs " << plates.knob[1] << " " << plates.knob[2];
        // Lit plates are a room whose switch has not yet run its row: on,
        // the row puts the room's ambient light out.
        EXPECT_FALSE(SaveHas(dir.Path(), key));

        bool on = false;
        SDL_Point aim = plates.centre[0];
        for (int attempt = 0; attempt < 5 && !on; ++attempt) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < until) {
                Pointer(window, aim.x, aim.y);
                usleep(500000);
                const Plates seen = FindPlates(Picture(game, dir.Path()));
                if (!PlatesLit(seen)) continue;
                const SDL_Point next = seen.centre[0];
                const bool resting = std::abs(next.x - aim.x) <= 3 && std::abs(next.y - aim.y) <= 3;
                const bool answers = seen.knob[0] * 4 > seen.knob[1] * 5;
                aim = next;
                if (resting && answers) break;
            }
            ClickInWindow(window, aim.x, aim.y);
            on = WaitForSave(dir.Path(), key, 15.0);
        }
        EXPECT_TRUE(on) << "switch at " << aim.x << ", " << aim.y << "\n" << game.ReadLog();
        EXPECT_TRUE(PollUntil([&] { return !PlatesLit(FindPlates(Picture(game, dir.Path()))); }, 30.0))
            << "the room stays lit after the switch turned on";
        Stop(game);
    }
    // Again: the switch is restored on. Restored, it replays its room row,
    // whose reset set puts the room's ambient light out, so the plates no
    // longer stand in the light the picture needs: what it keeps is read
    // from the save and the log.
    GameProcess again(dir.Path(), {"-log"});
    ASSERT_TRUE(again.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                 kStartTimeout)) << again.ReadLog();
    // Let the view come to rest before stopping, as a player would see it.
    RestingPlates(again, dir.Path(), 20.0);
    EXPECT_TRUE(SaveHas(dir.Path(), key));
    EXPECT_EQ(again.ReadLog().find("finds no"), std::string::npos) << again.ReadLog();
    Stop(again);
}

TEST_F(PuzzlesEndToEnd, TheSplittersUpperMeterShowsGreenYellowAndRed) {
    // The room's controller drives the splitter after b1's switch: on, the
    // upper meter reads 0.9.
    Start("triangleFactory", "room_factory1_b2", "room_factory1_b1_WALLSWITCH1_STATE true");
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    Pointer(window, kWidth / 2, kHeight / 2);
    // The grown room's view centres on (-20, -15); the splitter stands at
    // (-20, -16, 27) at scale 0.6, its upper meter 0.8 above its middle.
    int mx = 0, my = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-20.0f, -15.2f, 28.8f), mx, my);
    const Box meter{mx - 60, my - 25, mx + 60, my + 25};
    int green = 0, yellow = 0, red = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture picture(game, dir.Path());
            green = picture.Count(meter, Green);
            yellow = picture.Count(meter, Yellow);
            red = picture.Count(meter, Red);
            return green > 10 && yellow > 5 && red > 3;
        },
        40.0))
        << "meter at " << mx << ", " << my << ": " << green << " " << yellow << " " << red;
    Stop(game);
}

}  // namespace
