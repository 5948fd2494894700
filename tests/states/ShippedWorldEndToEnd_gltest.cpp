// The shipped world walked through in the real binary as a player walks
// it, from the end of the square factory into the triangle factory: in by
// the square factory's last port, out by the exit door of the room it leads
// to, through the outro into the hub; the hub's radio switched on, its lines
// skipped and the way on taken; then the triangle factory's first port and
// its rooms a0, b1, b2 and c0, one door after another, each tape lying in
// its room in its own hue.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "support/FactoryWalk.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/HubVisit.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Walk.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
const double kStepTimeout = 90.0;
const double kExitTimeout = 60.0;
const int kWidth = kWalkWidth, kHeight = kWalkHeight;
const char* const kExteriorShown = "New State set as current State in StateManager: FACTORY_STATE";

// The three tapes of the triangle factory, whose hues tell them apart.
const char* const kTriangleTapes[] = {"arboretum", "field", "stream"};

// Looks at the tape of the world lying in the room in view, the pointer
// resting on it and the view at rest, until its hue shows around it more
// than either other tape's of the factory (bounded). The counts go into
// seen.
bool TapeShowsItsHue(const GameProcess& game, const std::string& dir, const std::string& window, const RoomLayout& room,
                     const std::string& world, std::string& seen) {
    glm::vec3 point;
    if (!TapePoint(room, world, point)) {
        seen = "the room's file holds no TAPE \"" + world + "\" with a position";
        return false;
    }
    const glm::ivec2 at = SeenInRoom(room, point);
    PointInWindow(window, at.x, at.y);
    // The room in view and leant toward the pointer: not the flight into
    // the port or the fade from the last room, which can fill the view with
    // any colour.
    SDL_FreeSurface(StillScreenshot(game, dir, 45.0));
    const Box around{std::max(0, at.x - 40), std::max(0, at.y - 40), std::min(kWidth, at.x + 40),
                     std::min(kHeight, at.y + 40)};
    return PollUntil(
        [&] {
            Picture picture(game, dir);
            int counts[3] = {0, 0, 0}, own = 0;
            seen = "around " + std::to_string(at.x) + ", " + std::to_string(at.y) + ":";
            for (int i = 0; i < 3; ++i) {
                const double hue = TapeHue(kTriangleTapes[i]);
                counts[i] = picture.Count(around, [hue](const Rgb& p) { return OfHue(p.r, p.g, p.b, hue, 10.0); });
                if (world == kTriangleTapes[i]) own = counts[i];
                seen += std::string(" ") + kTriangleTapes[i] + " " + std::to_string(counts[i]);
            }
            // A tape seen whole, which fills a fraction of its surroundings.
            bool most = own >= 12 && own * 3 < (around.x1 - around.x0) * (around.y1 - around.y0);
            for (int count : counts) most = most && (count == own || own > count);
            return most;
        },
        45.0);
}

class ShippedWorldEndToEnd : public OwnDisplayTest {};

TEST_F(ShippedWorldEndToEnd, FromTheSquareFactorysEndThroughTheHubIntoTheTriangleFactorysRooms) {
    Walk walk;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         "START_STATE FactoryState\rSTART_FACTORY squareFactory\rRES_W " +
                                             std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight),
                                         // b1's switch on: b2's door 1 opens with it.
                                         // a0's peg 1 is restored seated from
                                         // its saved gear, and its turning cog
                                         // powers the indicator of door 1.
                                         "FACTORY0_NORMAL_2_UNLOCKED true\rroom_factory1_b1_WALLSWITCH1_STATE true"
                                         "\rroom_factory1_a0_COGPEG1_SOLVEDWITH gearMedium"));
    const RoomLayout c3 = ReadRoomLayout("room_factory0_c3");
    ASSERT_TRUE(c3.ok) << c3.problem;
    const char* const rooms[] = {"room_factory1_a0", "room_factory1_b1", "room_factory1_b2", "room_factory1_c0"};
    RoomLayout layouts[4];
    for (int i = 0; i < 4; ++i) {
        layouts[i] = ReadRoomLayout(rooms[i]);
        ASSERT_TRUE(layouts[i].ok) << layouts[i].problem;
    }

    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog(kExteriorShown, kStartTimeout)) << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    walk.Reached("the square factory's exterior");

    // Only its third side open: the view holds on port 2 once the intro is
    // over, and the port leads into c3 by its exit door.
    std::string trail;
    ASSERT_TRUE(ClickIntoPort(game, dir.Path(), window, 150.0, trail, ExteriorStillRegion("squareFactory")))
        << walk.Steps() << trail << "\n" << game.ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory0_c3", 60.0))
        << walk.Steps() << ReadWholeFile(dir.File("user/save"));
    walk.Reached("room_factory0_c3 by port 2");

    // Door 3, the one the player came in by, leads out to the exit.
    trail.clear();
    ASSERT_TRUE(PassDoor(game, dir.Path(), window, c3, 3,
                         [&] { return game.ReadLog().find("Starting outro...") != std::string::npos; }, kStepTimeout,
                         trail))
        << walk.Steps() << trail << "\n" << game.ReadLog();
    walk.Reached("out by c3's door 3: the outro");
    ASSERT_TRUE(game.WaitForLog("BetweenState created.", 180.0)) << walk.Steps() << game.ReadLog();
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: BetweenState", 60.0))
        << walk.Steps() << game.ReadLog();
    walk.Reached("the hub");

    std::string seen;
    ASSERT_TRUE(SwitchOnTheRadio(game, dir.Path(), window, 0, kWidth, kHeight, seen)) << walk.Steps() << seen;
    walk.Reached("the radio on");

    // Space skips the radio's lines until the prompt opens; a click then
    // goes on, through the loading screen, to the next factory.
    ASSERT_TRUE(TakeTheWayOn(game, window, kWidth, kHeight)) << walk.Steps() << game.ReadLog();
    ASSERT_TRUE(PollUntil([&] { return Occurrences(game.ReadLog(), kExteriorShown) >= 2; }, 120.0))
        << walk.Steps() << game.ReadLog();
    ASSERT_NE(game.ReadLog().find("ResourceManager section \"TRIANGLEFACTORY\" loaded."), std::string::npos)
        << walk.Steps() << game.ReadLog();
    walk.Reached("the triangle factory's exterior");

    // Its intro over, port 0 of the side in view leads into a0. The intro
    // is waited out first: while it turns the view, a port passing under
    // the pointer answers it from places it then leaves.
    const FactoryLayout triangle = ReadFactoryLayout("triangleFactory");
    ASSERT_TRUE(triangle.ok) << triangle.problem;
    ASSERT_TRUE(WaitOutIntro(game, dir.Path(), triangle.background, 120.0, seen,
                             ExteriorStillRegion("triangleFactory")))
        << walk.Steps() << seen;
    trail.clear();
    ASSERT_TRUE(ClickIntoPort(game, dir.Path(), window, 150.0, trail, ExteriorStillRegion("triangleFactory")))
        << walk.Steps() << trail << "\n" << game.ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_factory1_a0", 60.0))
        << walk.Steps() << ReadWholeFile(dir.File("user/save"));
    walk.Reached("room_factory1_a0 by port 0");

    // a0, b1 and b2 each left by door 1, into door 0 of the next; the tapes
    // of a0, b1 and c0 seen in their hues on the way.
    const char* const tapes[] = {"arboretum", "field", nullptr, "stream"};
    for (int i = 0; i < 4; ++i) {
        if (tapes[i]) {
            std::string seen;
            EXPECT_TRUE(TapeShowsItsHue(game, dir.Path(), window, layouts[i], tapes[i], seen))
                << walk.Steps() << "the " << tapes[i] << " tape in " << rooms[i] << ": " << seen;
            walk.Reached(std::string("the ") + tapes[i] + " tape looked at, " + seen);
        }
        if (i == 3) break;
        trail.clear();
        const std::string next = rooms[i + 1];
        ASSERT_TRUE(PassDoor(game, dir.Path(), window, layouts[i], 1,
                             [&] { return SaveHas(dir.Path(), "lastStateID " + next); }, kStepTimeout, trail))
            << walk.Steps() << trail << "\n" << ReadWholeFile(dir.File("user/save")) << "\n" << game.ReadLog();
        walk.Reached(next + " by door 1 of " + rooms[i]);
    }
    EXPECT_TRUE(WaitForSave(dir.Path(), "room_factory1_c0_VISITED true", 30.0))
        << walk.Steps() << ReadWholeFile(dir.File("user/save"));
    RecordProperty("walk", walk.Steps());
    StopCleanly(game, kExitTimeout);
}

}  // namespace
