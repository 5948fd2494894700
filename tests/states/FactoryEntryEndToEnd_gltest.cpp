// The factories entered in the real binary as a new player
// enters one: started on its exterior, the intro plays out, the view is
// turned to port 0's side where the intro left it elsewhere, and a click on
// port 0 takes the player into the room it leads to, saved as visited. On
// the square factory the horizon ring's stack breathes low in the view.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "support/FactoryWalk.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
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

// The square factory's horizon ring once the intro is over: white bands
// across the bottom of the view, the sky and the building above them, and
// the bands' edges moving from one picture to the next as the stack
// breathes. Pictures are taken until they move, bounded; seen says what
// the last ones showed.
bool RingBreathesLow(const GameProcess& game, const std::string& dir, std::string& seen) {
    // Toward the corners the view's vignette greys the white.
    const auto white = [](const Rgb& p) { return std::min({p.r, p.g, p.b}) >= 220; };
    SDL_Surface* first = FreshScreenshot(game, dir);
    if (!first) return false;
    bool low = true;
    for (int x : {kWalkWidth / 2 - 120, kWalkWidth / 2, kWalkWidth / 2 + 120}) {
        bool band = false;
        for (int y = 296; y < kWalkHeight - 4; ++y) band = band || white(PixelAt(first, x, y));
        low = low && band;
        for (int y = 236; y < 284; y += 4) low = low && !white(PixelAt(first, x, y));
    }
    int moved = 0;
    for (int picture = 0; low && picture < 8 && moved < 20; ++picture) {
        SDL_Surface* later = FreshScreenshot(game, dir);
        if (!later) break;
        moved = 0;
        for (int y = 296; y < kWalkHeight; ++y)
            for (int x = 0; x < kWalkWidth; x += 4) {
                const Rgb a = PixelAt(first, x, y), b = PixelAt(later, x, y);
                moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            }
        SDL_FreeSurface(later);
    }
    SDL_FreeSurface(first);
    seen = low ? std::to_string(moved) + " pixels of the bottom band changed between pictures"
               : "no white band along the bottom of the view under a view without one above";
    return low && moved >= 20;
}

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
    if (name == "squareFactory") {
        std::string breath;
        EXPECT_TRUE(RingBreathesLow(game, dir.Path(), breath)) << breath;
    }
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

INSTANTIATE_TEST_SUITE_P(Shipped, FactoryEntryEndToEnd,
                         ::testing::Values(Entry{"squareFactory", 0.0}, Entry{"triangleFactory", 0.0},
                                           Entry{"hexFactory", 0.0}, Entry{"cylinderFactory", -2.6389},
                                           Entry{"spiralFactory", -2.6389}),
                         [](const ::testing::TestParamInfo<Entry>& info) { return std::string(info.param.factory); });

}  // namespace
