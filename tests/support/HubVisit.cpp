/*
 * Drives a running game through a hub visit from outside, with pointer and keys only. What
 * happened is read back in two ways: the radio's effect from the lower quarter of fresh pictures,
 * the way on from the game's log. The dark floor measured first is the baseline for telling a lit
 * one, so the room must have settled before the radio is clicked.
 */
#include "support/HubVisit.h"

#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>

#include "states/HubStaging.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/HubScreen.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

// The middle of the radio's cabinet where the hub stands and turns it for
// the visit.
glm::vec3 RadioBody(unsigned hub) {
    // Turns the cabinet's offset about the y axis, then moves it to the radio's place: a quarter
    // turn (c = 0, s = 1) makes it (-1.2, 1.95, 0.6).
    const HubStaging staging = HubStaging::Of(hub);
    const glm::vec3 local(-0.6f, 1.95f, -1.2f);
    const float c = std::cos(staging.radioYaw), s = std::sin(staging.radioYaw);
    return staging.radioPosition + glm::vec3(local.x * c + local.z * s, local.y, -local.x * s + local.z * c);
}

}  // namespace

bool SwitchOnTheRadio(GameProcess& game, const std::string& dir, const std::string& window, unsigned hub, int width,
                      int height, std::string& seen) {
    // The radio clicked: the dark room comes up over two seconds.
    PointInWindow(window, 5, 5);
    const Box floor{0, height * 3 / 4, width, height};
    // Both outlive the polls: darkFloor carries one picture's value to the next and stays as the
    // baseline.
    long darkFloor = 0, litFloor = 0;
    if (!PollUntil(
            [&] {
                // The first picture has nothing to be compared with, so before > 0 refuses it.
                // After that two in a row may differ by a twentieth plus 50: at 10000, by 550.
                long before = darkFloor;
                Picture(game, dir, true).Count(floor, [](const Rgb&) { return true; }, &darkFloor);
                return before > 0 && std::labs(before - darkFloor) * 20 <= darkFloor + 1000;
            },
            60.0)) {
        seen = "the dark room never held still";
        return false;
    }
    const glm::ivec2 radio = HubPointOnScreen(hub, RadioBody(hub), width, height);
    bool lit = false;
    for (int attempt = 0; attempt < 4 && !lit; ++attempt) {
        ClickInWindow(window, radio.x, radio.y);
        PointInWindow(window, 5, 5);
        lit = PollUntil(
            [&] {
                Picture(game, dir, true).Count(floor, [](const Rgb&) { return true; }, &litFloor);
                // The fixed part keeps a nearly black baseline from passing on a small change:
                // from 10000 the floor must exceed 40000.
                return litFloor > darkFloor * 2 + 20000;
            },
            20.0);
    }
    seen = "radio at " + std::to_string(radio.x) + ", " + std::to_string(radio.y) + "; floor " +
           std::to_string(darkFloor) + " then " + std::to_string(litFloor);
    return lit;
}

bool TakeTheWayOn(GameProcess& game, const std::string& window, int width, int height) {
    const std::string made = "FactoryState created.";
    // The log may already hold this line from an earlier factory, so only a rise in the count
    // tells that a new one was made.
    const int before = Occurrences(game.ReadLog(), made);
    const auto gone = [&] { return Occurrences(game.ReadLog(), made) > before; };
    for (int press = 0; press < 80; ++press) {
        if (press < 30)
            HoldKey(window, "space", 300000);
        else
            ClickInWindow(window, width / 2, height / 2);
        if (PollUntil(gone, press < 30 ? 0.2 : 1.5)) return true;
    }
    // One last look, for a line written after the final poll ended.
    return gone();
}
