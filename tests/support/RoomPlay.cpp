/*
 * Plays room puzzles in the running game through xdotool, and judges the outcome from fresh
 * pictures and from entries in the save. The actions share a pattern: bring the pointer to the
 * spot, act, wait for the save entry, and try again a bounded number of times, so a missed click
 * costs a retry rather than the test. Brightness checks want two looks in a row to agree before
 * they trust a level.
 */
#include "support/RoomPlay.h"

#include <unistd.h>

#include <cstdlib>

#include "support/FactoryWalk.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/RoomViewSupport.h"
#include "support/Xdotool.h"

namespace {

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// The sum of the channels over the box, from a fresh picture; -1 without one.
long Brightness(const GameProcess& game, const std::string& dir, const Box& box) {
    Picture picture(game, dir);
    long sum = -1;
    if (picture.Ok()) picture.Count(box, [](const Rgb&) { return true; }, &sum);
    return sum;
}

}  // namespace

// The picture is freed unread: it is taken for the wait until the 96 x 96 area round the point is
// still.
void RestOn(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at) {
    const SDL_Rect around = ClearOfTheItemRow({at.x - 48, at.y - 48, 96, 96});
    PointInWindow(window, at.x, at.y);
    SDL_FreeSurface(StillScreenshot(game, dir, 60.0, nullptr, &around));
}

unsigned long ArrowShape(const GameProcess& game, const std::string& dir, const std::string& window) {
    PointInWindow(window, 3, 3);
    // Two pictures taken and dropped, so the game has drawn since the pointer moved before its
    // shape is read.
    for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir));
    return PointerShape();
}

bool PressSwitch(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at,
                 const std::string& entry) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        RestOn(game, dir, window, at);
        Shell("xdotool mousedown --window " + window + " 1");
        // Held for 0.6 s between separate press and release, so that the button is still down when
        // a slow frame looks at it.
        usleep(600000);
        Shell("xdotool mouseup --window " + window + " 1");
        if (WaitForSave(dir, entry, 15.0)) return true;
    }
    return false;
}

long RestingBrightness(const GameProcess& game, const std::string& dir, const Box& box, double seconds) {
    long last = -1;
    PollUntil(
        [&] {
            const long now = Brightness(game, dir, box);
            // Still means under 5% apart: after 1000, 1049 passes and 1050 doesn't. A failed
            // picture (-1) or a black one (0) never counts.
            const bool still = now > 0 && last > 0 && std::labs(now - last) * 20 < last;
            last = now;
            return still;
        },
        seconds);
    // On a timeout this is just the latest reading, -1 if that picture failed.
    return last;
}

bool LightsComeUp(const GameProcess& game, const std::string& dir, const Box& box, long dim, std::string& seen) {
    long lit = 0, before = 0;
    const bool up = PollUntil(
        [&] {
            before = lit;
            lit = Brightness(game, dir, box);
            // Both looks must be over 1.3 times dim and within 5% of each other, so neither a
            // flicker nor a fade still under way passes. With dim 1000, 1400 then 1460 will do.
            return lit > dim * 13 / 10 && before > dim * 13 / 10 && std::labs(lit - before) * 20 < before;
        },
        30.0);
    seen = "dim " + std::to_string(dim) + ", then " + std::to_string(before) + " and " + std::to_string(lit);
    return up;
}

// Over 1.3 times the green and 1.5 times the blue: (130, 90, 80) passes, (130, 100, 80) doesn't.
bool LockRed(const Rgb& p) { return p.r > 110 && p.r * 10 > p.g * 13 && p.r * 2 > p.b * 3; }

// Each look centres its box on the last place found, so a target that shifts as the pointer moves
// is closed in on step by step.
void FollowColour(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at,
                  const std::function<bool(const Rgb&)>& test, int halfWidth, int halfHeight, int looks) {
    for (int i = 0; i < looks; ++i) {
        Pointer(window, at.x, at.y);
        usleep(1500000);
        Picture picture(game, dir);
        // A copy, so that a look with 20 matches or fewer leaves at where it was.
        SDL_Point centre{at.x, at.y};
        if (picture.Count(Box{at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight}, test, nullptr,
                          &centre) > 20)
            at = centre;
    }
    // The last look may have moved at; the pointer must end there too.
    Pointer(window, at.x, at.y);
    usleep(1500000);
}

bool FindTheLock(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at) {
    if (!PollUntil(
            [&] {
                Pointer(window, at.x, at.y);
                return Picture(game, dir).Count(Box{at.x - 40, at.y - 40, at.x + 40, at.y + 40}, LockRed) > 20;
            },
            60.0))
        return false;
    // Found in a box reaching 40 each way, then followed in a tighter one; on failure above, at is
    // unchanged.
    FollowColour(game, dir, window, at, LockRed, 20, 24, 6);
    return true;
}

bool PickUp(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at,
            const std::function<bool(const Rgb&)>& test, const std::string& entry) {
    const Box near{at.x - 10, at.y - 10, at.x + 10, at.y + 10};
    if (!PollUntil(
            [&] {
                Pointer(window, at.x, at.y);
                return Picture(game, dir).Count(near, test) > 20;
            },
            60.0))
        return false;
    // The spot itself, then 6 pixels above and 6 below, in case the click just misses the item.
    for (int offset : {0, -6, 6}) {
        Pointer(window, at.x, at.y + offset);
        usleep(1000000);
        ClickInWindow(window, at.x, at.y + offset);
        if (WaitForSave(dir, entry, 10.0)) return true;
    }
    return false;
}

bool DragFromTheRow(const std::string& dir, const std::string& window, const SDL_Point& from, const SDL_Point& to,
                    const std::string& entry) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        DragInWindow(window, from.x, from.y, to.x, to.y);
        if (WaitForSave(dir, entry, 10.0)) return true;
    }
    return false;
}
