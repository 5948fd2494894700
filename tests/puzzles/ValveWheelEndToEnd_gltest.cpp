// A valve wheel in the real binary, dragged with xdotool as a player
// would: the cylinder factory's d3 has its first wheel turned away; turned
// back, its key meets the middle wheel's and the basin drains.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/PrivateDisplay.h"
#include "support/RoomViewSupport.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

// The basin's water, a dark flat blue against the grey-blue wall's near
// black.
bool Water(const Rgb& p) { return p.b >= 20 && p.b > 2 * p.r + 8 && p.b > p.g + 10; }

class ValveWheelEndToEnd : public OwnDisplayTest {};

// Wheel 31 stands at (-26, -15), turned 2.0 from where its key faces
// wheel 32's. Held, the wheel turns by 0.005 a pixel of the drag's x and y
// together; a drag of 400 to the left brings it back. The basin at the
// bottom right then drains at 0.1 a second.
TEST_F(ValveWheelEndToEnd, AWheelDraggedBackDrainsTheBasin) {
    ASSERT_TRUE(GameProcess::PrepareUser(
        dir.Path(), RoomViewSettings("cylinderFactory", "room_factory3_d3", kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    int wx = 0, wy = 0;
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, glm::vec3(-26.0f, -15.0f, 29.0f), wx, wy);
    PointInWindow(window, wx, wy);
    const Box basin{wx, wy + 80, kWidth, kHeight};
    // The view leans toward the pointer slowly on a loaded machine, and two
    // looks at the basin during the lean can agree: one run measured 4250
    // full, then 7267 after its drags, and never saw the level fall below
    // the first. The room round the wheel holds still first.
    const SDL_Rect around{wx - 48, wy - 48, 96, 96};
    SDL_FreeSurface(StillScreenshot(game, dir.Path(), 60.0, nullptr, &around));
    // Full, once the room has faded in and the view rests: two looks agree.
    int full = 0, last = -1;
    ASSERT_TRUE(PollUntil(
        [&] {
            full = Picture(game, dir.Path()).Count(basin, Water);
            const bool still = full > 1000 && Settled(last, full);
            last = full;
            return still;
        },
        60.0))
        << "the basin below " << wx << ", " << wy << ": " << full;

    // A press a slow frame missed turns nothing: the drag is made again.
    // One that took is not repeated, as it would turn the wheel on past
    // the meeting; on a loaded machine the basin may take long to fall (a
    // sanitized build's frames there cover little of the game's time), so
    // the drag counts as taken once the level has begun to fall.
    // The wheel eases 10 % of the way a frame while held, so the button is
    // held on for slow frames to bring it all the way round.
    int now = full;
    bool falling = false;
    int drags = 0;
    while (drags < 3 && !falling) {
        ++drags;
        PointInWindow(window, wx, wy);
        // Pictures asked for after the pointer came are drawn by frames that
        // saw it over the wheel, however slow the frames are.
        for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir.Path()));
        Shell("xdotool mousedown --window " + window + " 1");
        usleep(500000);
        for (int step = 0; step < 20; ++step) {
            Shell("xdotool mousemove_relative -- -20 0");
            usleep(50000);
        }
        // Held for thirty frames at the least, each asked for by a picture:
        // at 10 % a frame the wheel is then nearly all the way round.
        for (int frame = 0; frame < 30; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir.Path()));
        Shell("xdotool mouseup --window " + window + " 1");
        PointInWindow(window, wx, wy);
        // The fullest look so far counts as full: on a loaded machine two
        // looks still agreed during the lean (one run read 4240 full, then
        // 7267 after three drags that had not yet turned the wheel).
        falling = PollUntil(
            [&] {
                now = Picture(game, dir.Path()).Count(basin, Water);
                full = std::max(full, now);
                return now * 10 < full * 9;
            },
            20.0);
    }
    // Drained, the tank keeps a thin layer of water on its floor, which the
    // view sees from above: about half the full tank's blue stays.
    const bool drained =
        falling && PollUntil([&] { return (now = Picture(game, dir.Path()).Count(basin, Water)) * 3 < full * 2; }, 300.0);
    EXPECT_TRUE(drained) << "the basin " << full << ", then " << now << " after " << drags << " drags\n"
                         << game.ReadLog();
    StopCleanly(game, kExitTimeout);
}

}  // namespace
