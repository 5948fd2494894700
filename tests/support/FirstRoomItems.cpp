#include "support/FirstRoomItems.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/RoomPlay.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

using Clock = std::chrono::steady_clock;

const Box kWhole{0, 0, 640, 360};
const Box kGearBox{262, 243, 312, 293};  // the gear right of door 0, the whole room in view
// Items in the row may wear a tape's hue (a gem's green beside the train's
// tape): the tape on its table is looked for above the row.
const Box kAboveTheRow{0, 0, 640, kItemRow.y0};

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

}  // namespace

bool Lit(const Rgb& p) { return p.r + p.g + p.b > 90; }
bool BrightGrey(const Rgb& p) { return p.r + p.g + p.b > 200 && std::abs(p.r - p.b) < 40 && std::abs(p.r - p.g) < 40; }
bool GemGreen(const Rgb& p) { return p.g > 90 && p.g > 2 * p.r && p.g * 2 > 3 * p.b; }
// It is bright only in the moments it turns square to a light, and most
// looks find it between. Its green stays near nothing, where the colour
// split's fringes keep a third of their red.
bool ForestSkinInTheRoom(const Rgb& p) { return p.r >= 90 && p.g <= 25 && p.b >= 50; }
// A room's dim lamps leave the skin at a third of its brightness, and less
// where it turns from them; the rooms' greys and the row's frame are far
// from any skin's saturation. Half the spacing of the skins' hues keeps one
// tape's from its neighbour's.
std::function<bool(const Rgb&)> SkinInTheRoom(const std::string& world) {
    const double hue = TapeHue(world);
    return [hue](const Rgb& p) {
        double h = 0.0, saturation = 0.0, value = 0.0;
        HueOf(p.r, p.g, p.b, h, saturation, value);
        return hue >= 0.0 && saturation >= 0.6 && value >= 0.2 &&
               std::fabs(std::fmod(h - hue + 540.0, 360.0) - 180.0) <= 11.0;
    };
}

bool SettleOnTheDoor(const GameProcess& game, const std::string& dir, int& gear, int& row) {
    int previousGear = -1, previousLit = -1, agreeing = 0;
    return PollUntil(
        [&] {
            Picture picture(game, dir);
            const int now = picture.Count(kGearBox, BrightGrey);
            const int lit = picture.Count(kWhole, Lit);
            row = picture.Count(kItemRow, Lit);
            agreeing = Settled(previousGear, now) && Settled(previousLit, lit) ? agreeing + 1 : 0;
            previousGear = gear = now;
            previousLit = lit;
            return agreeing >= 2;
        },
        60.0);
}

bool CollectTheGear(const GameProcess& game, const std::string& dir, const std::string& window, int resting,
                    int rowBefore, int& grown, int& rowAfter) {
    // The view leans toward the pointer and the gear moves with it: the
    // pointer follows the gear until both rest.
    SDL_Point aim{287, 268};
    for (int step = 0; step < 4; ++step) {
        Pointer(window, aim.x, aim.y);
        usleep(1000000);
        SDL_Point seen{-1, -1};
        const Box near{aim.x - 25, aim.y - 25, aim.x + 25, aim.y + 25};
        if (Picture(game, dir).Count(near, BrightGrey, nullptr, &seen) > 20) aim = seen;
    }
    const Box under{aim.x - 25, aim.y - 25, aim.x + 25, aim.y + 25};
    PollUntil([&] { return (grown = Picture(game, dir).Count(under, BrightGrey)) > resting + resting / 4; }, 30.0);
    // The 2 s glide into the row; a click a slow frame missed is made
    // again.
    bool collected = false;
    for (int attempt = 0; attempt < 3 && !collected; ++attempt) {
        ClickInWindow(window, aim.x, aim.y);
        collected =
            PollUntil([&] { return (rowAfter = Picture(game, dir).Count(kItemRow, Lit)) > rowBefore + 100; }, 30.0);
    }
    Pointer(window, 320, 180);
    return collected;
}

bool SettleOnTheRoom(const GameProcess& game, const std::string& dir, int& skin,
                     const std::function<bool(const Rgb&)>& looksLike) {
    int previous = -1;
    return PollUntil(
        [&] {
            Picture picture(game, dir);
            const int lit = picture.Count(kWhole, [](const Rgb& p) { return p.r + p.g + p.b > 240; });
            skin = picture.Count(kAboveTheRow, looksLike);
            const bool settled = Settled(previous, lit);
            previous = lit;
            return settled;
        },
        60.0);
}

::testing::AssertionResult SeeTheTapeInTheRoom(const GameProcess& game, const std::string& dir, int& skin,
                                               SDL_Point& tape, const std::function<bool(const Rgb&)>& looksLike) {
    long brightness = 0;
    int pinkish = 0;
    const bool seen = PollUntil(
        [&] {
            Picture picture(game, dir);
            picture.Count(kWhole, [](const Rgb&) { return true; }, &brightness);
            pinkish = picture.Count(kWhole, [](const Rgb& p) { return p.r > p.g + 40 && p.b > p.g; });
            // Seen face on: edge on, a few pixels are all it shows.
            return (skin = picture.Count(kAboveTheRow, looksLike, nullptr, &tape)) >= 30;
        },
        30.0);
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << skin << " skin, " << pinkish << " pinkish, mean level "
                                         << brightness / (3 * 640 * 360) << "\n" << game.ReadLog();
}

bool ClickTapeUntilSaved(const GameProcess& game, const std::string& dir, const SDL_Point& at, int resting,
                         const std::string& key, Clock::time_point& clicked, std::string& trail,
                         const std::function<bool(const Rgb&)>& looksLike) {
    SDL_Point aim = at;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The game's window is looked up again for every click: the first
        // window found at start is not always the one that stays, and
        // events sent to a window that has gone are lost.
        const std::string window = WindowOf(game);
        // The view leans toward the pointer and the tape moves with it: the
        // pointer follows the tape until the tape answers it (bounded).
        const Clock::time_point until = Clock::now() + std::chrono::seconds(12);
        int count = 0;
        while (Clock::now() < until) {
            Pointer(window, aim.x, aim.y);
            usleep(500000);
            SDL_Point seen{-1, -1};
            count = Picture(game, dir).Count(kAboveTheRow, looksLike, nullptr, &seen);
            if (count > 0) aim = seen;
            if (count > resting * 2) break;
        }
        clicked = Clock::now();
        trail += "click at " + std::to_string(aim.x) + ", " + std::to_string(aim.y) + " (" + std::to_string(count) +
                 " of " + std::to_string(resting) + " resting); ";
        ClickInWindow(window, aim.x, aim.y);
        if (PollUntil([&] { return ReadWholeFile(dir + "/user/save").find(key) != std::string::npos; }, 6.0))
            return true;
    }
    return false;
}

bool CollectTheWorldsGem(GameProcess& game, const std::string& world) {
    // The gem floats in the middle of the view; a click that came before
    // the world answered the pointer is made again.
    const std::string handedBack = "The tape world \"" + world + "\" is left for the room below.";
    const int before = Occurrences(game.ReadLog(), handedBack);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string window = WindowOf(game);
        Pointer(window, 320, 181);
        usleep(1500000);
        ClickInWindow(window, 320, 181);
        // The collection plays for 5 s before the world hands the gem back.
        if (PollUntil([&] { return Occurrences(game.ReadLog(), handedBack) > before; }, 15.0)) return true;
    }
    return false;
}

bool CatchTheWorldsGem(GameProcess& game, const std::string& dir, const std::string& world,
                       const std::function<std::vector<SDL_Point>()>& where, double holdSeconds,
                       double timeoutSeconds, std::string& trail) {
    const std::string handedBack = "The tape world \"" + world + "\" is left for the room below.";
    const int before = Occurrences(game.ReadLog(), handedBack);
    const auto left = [&] { return Occurrences(game.ReadLog(), handedBack) > before; };
    const Clock::time_point start = Clock::now();
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    while (since(start) < timeoutSeconds && !left()) {
        const std::string window = WindowOf(game);
        const unsigned long arrow = ArrowShape(game, dir, window);
        if (arrow == 0) {
            trail += "the pointer's shape cannot be read; ";
            return false;
        }
        const std::vector<SDL_Point> points = where();
        if (points.empty()) trail += "nowhere to look; ";
        for (const SDL_Point& at : points) {
            if (since(start) >= timeoutSeconds || left()) break;
            Pointer(window, at.x, at.y);
            const Clock::time_point held = Clock::now();
            // The shape is asked for many times a frame: the gem may stay
            // under the pointer for two frames only, and the press must
            // come while it does.
            while (since(held) < holdSeconds && since(start) < timeoutSeconds) {
                const unsigned long shape = PointerShape();
                if (shape == 0 || shape == arrow) {
                    usleep(15000);
                    continue;
                }
                Shell("xdotool mousedown --window " + window + " 1");
                usleep(300000);
                Shell("xdotool mouseup --window " + window + " 1");
                trail += "pressed at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", held there " +
                         std::to_string(static_cast<int>(since(held))) + " s, " +
                         std::to_string(static_cast<int>(since(start))) + " s in; ";
                // The gem's collection plays 5 s of the game's time before
                // the world hands the player back; one that slipped comes
                // round again well after that.
                if (PollUntil(left, 6.0)) return true;
            }
        }
    }
    return left();
}
