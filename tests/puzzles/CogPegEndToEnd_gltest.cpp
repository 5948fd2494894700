// The cog peg in the real binary, driven with xdotool as a player would: in
// the triangle factory's first room the medium gear is clicked into the
// row and dragged onto the peg; its cog turns against the driver beside it,
// the peg's wire powers the indicator of door 1 and the door opens. That
// the peg comes back seated after a restart is shown by the shipped world's
// walk through this door, which starts from the saved gear.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include <glm/glm.hpp>

#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomPlay.h"
#include "support/RoomViewSupport.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;
const int kWidth = 640;
const int kHeight = 360;

void Pointer(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

bool Any(const Rgb&) { return true; }
// The gear's grey, lighter than the floor and wall behind it.
bool BrightGrey(const Rgb& p) { return p.r + p.g + p.b > 200 && std::abs(p.r - p.b) < 40 && std::abs(p.r - p.g) < 40; }

// a0 is 40 x 30 with its middle at (-20, -15), its back wall 30 before the
// eye: a room object at file z stands at 30 + z.
SDL_Point Seen(const glm::vec3& point) {
    SDL_Point at{};
    WhereSeen(kWidth, kHeight, -20.0f, -15.0f, point, at.x, at.y);
    return at;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class CogPegEndToEnd : public OwnDisplayTest {};

TEST_F(CogPegEndToEnd, TheGearDraggedOntoThePegOpensDoorOneAndIsSaved) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), RoomViewSettings("triangleFactory", "room_factory1_a0", kWidth, kHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    // The gear lies on the floor left of the room's middle, beside the wall
    // whose pale panels a colour alone would take for it: the pointer rests
    // where the leaning view shows the gear, waits until it shows there,
    // and clicks it into the row (again a little higher or lower when a
    // slow frame missed the click).
    const SDL_Point gear = Seen({-6.0f, -23.5f, 26.0f});
    ASSERT_TRUE(PickUp(game, dir.Path(), window, gear, BrightGrey, "room_factory1_a0_GEARPICKUP1_PRESENT false"))
        << "gear at " << gear.x << ", " << gear.y << "\n" << game.ReadLog();
    EXPECT_FALSE(SaveHas(dir.Path(), "LOCK_room_factory1_a0_1_UNLOCKED")) << "the door waits on the peg";

    // The doorway of door 1 as the view shows it shut, the pointer resting
    // where the drag will end.
    const SDL_Point peg = Seen({-14.0f, -10.0f, 28.0f});
    const SDL_Point door = Seen({-26.67f, -25.0f, 30.0f});
    const Box doorway{door.x - 12, door.y - 20, door.x + 12, door.y + 20};
    Pointer(window, peg.x, peg.y);
    long shut = 0;
    int previous = -1;
    PollUntil(
        [&] {
            long now = 0;
            Picture(game, dir.Path()).Count(doorway, Any, &now);
            const bool still = previous >= 0 && Settled(previous, static_cast<int>(now / 100));
            previous = static_cast<int>(now / 100);
            shut = now;
            return still;
        },
        30.0);

    // Pressed in the row (one item: its middle), the gear follows the
    // pointer onto the peg and is let go over it; a press a slow frame
    // missed is made again.
    const SDL_Point row{kWidth / 2, kHeight - 30};
    const bool seated =
        DragFromTheRow(dir.Path(), window, row, peg, "room_factory1_a0_COGPEG1_SOLVEDWITH gearMedium");
    const auto dropped = std::chrono::steady_clock::now();
    ASSERT_TRUE(seated) << "peg at " << peg.x << ", " << peg.y << "\n" << game.ReadLog();

    // Seated 1.25 s after the drop; within 3 s more the cog has turned,
    // the wire carried power and the indicator opened the door (a second
    // of looking at the save besides).
    const double bound = (1.25 + 3.0) / GameProcess::ClockScale() + 1.0;
    EXPECT_TRUE(WaitForSave(dir.Path(), "LOCK_room_factory1_a0_1_UNLOCKED true", bound)) << game.ReadLog();
    EXPECT_LE(Since(dropped), bound);
    long open = shut;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture(game, dir.Path()).Count(doorway, Any, &open);
            return std::labs(open - shut) > shut / 10;
        },
        30.0))
        << "the doorway " << shut << " " << open;
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_MEDIUM_COGS 0"));
    StopCleanly(game, kExitTimeout);
}

}  // namespace
