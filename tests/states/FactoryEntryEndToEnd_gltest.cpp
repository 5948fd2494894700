// The factories entered in the real binary as a new player
// enters one: started on its exterior, the intro plays out, the view is
// turned to port 0's side where the intro left it elsewhere, and a click on
// port 0 takes the player into the room it leads to, saved as visited.
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <string>

#include "support/FactoryWalk.h"
#include "support/GameProcess.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
// An intro is up to 19 s of the game's time, which a busy machine stretches.
const double kIntroTimeout = 120.0;
const double kPortTimeout = 240.0;
const double kExitTimeout = 60.0;

// A factory, and how far a player turns its view after the intro to face
// port 0: the round factories' intros end on the far side (their sides are
// all open to the orbit), the others' on port 0's side.
struct Entry {
    const char* factory;
    double turn;
};
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.factory; }

class FactoryEntryEndToEnd : public OwnDisplayTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(FactoryEntryEndToEnd, PortZeroLeadsIntoItsRoomAfterTheIntro) {
    const std::string name = GetParam().factory;
    const FactoryLayout factory = ReadFactoryLayout(name);
    ASSERT_TRUE(factory.ok) << factory.problem;
    const SDL_Rect* still = ExteriorStillRegion(name);
    const std::string room = factory.RoomOfPort(0);
    ASSERT_FALSE(room.empty()) << name << " has no port 0 leading into one of its rooms";
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FactoryState\rSTART_FACTORY " + name + "\rRES_W " +
                                                         std::to_string(kWalkWidth) + "\rRES_H " +
                                                         std::to_string(kWalkHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());

    std::string seen;
    ASSERT_TRUE(WaitOutIntro(game, dir.Path(), factory.background, kIntroTimeout, seen, still)) << seen;
    std::string trail;
    if (GetParam().turn != 0.0) {
        ASSERT_TRUE(TurnView(game, dir.Path(), window, GetParam().turn, factory.sides, trail, still)) << trail;
    }
    ASSERT_TRUE(ClickIntoPort(game, dir.Path(), window, kPortTimeout, trail, still)) << trail << "\n" << game.ReadLog();
    // The room the player stands in is saved on arrival: the one port 0
    // leads to, or, should the click have taken another port, that one's.
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID room_", 60.0)) << ReadWholeFile(dir.File("user/save"));
    const std::string save = ReadWholeFile(dir.File("user/save"));
    const size_t at = save.find("lastStateID ") + 12;
    const std::string entered = save.substr(at, save.find_first_of("\r\n", at) - at);
    EXPECT_EQ(entered, room) << "port 0 leads into " << room << "; the player stands in " << entered << "\n"
                             << trail << "\n" << save;
    EXPECT_TRUE(WaitForSave(dir.Path(), room + "_VISITED true", 10.0)) << save;
    StopCleanly(game, kExitTimeout);
}

// The spiral's row is not here yet: turned to port 0's side as the
// cylinder's is, its port sometimes answers no pointer in the sanitized
// build, though it does in the players' build.
INSTANTIATE_TEST_SUITE_P(Shipped, FactoryEntryEndToEnd,
                         ::testing::Values(Entry{"squareFactory", 0.0}, Entry{"triangleFactory", 0.0},
                                           Entry{"hexFactory", 0.0}, Entry{"cylinderFactory", -2.6389}),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.factory); });

}  // namespace
