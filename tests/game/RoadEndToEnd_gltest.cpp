// The road through the game played as one chain in the real binary, as a
// new player plays it: each link goes on from the save and the settings the
// link before it left, started as a player starts the game again (the
// splash, the title, Continue), and leaves its own for the next. No save is
// made by hand: what one link's play fails to save, the next cannot find.
//
// The square factory from a new game to the hub: its first room's gear and
// forest gem; b0's lights; c1's switches in their order; c2's lock opened
// with the gem; out through c4 and c3's exit, the outro and the hub's radio
// to the triangle factory's exterior.
//
// The triangle factory on from its exterior: a0's medium gear onto its peg,
// b1's switch for b2's door, out through c0's final door, the outro and the
// hub's second visit to the hex factory's exterior.
//
// The hex factory on from its exterior: the gems of the worlds of a0's and
// a2's tapes, caught in the worlds; b3's switch wakes its lock, which takes
// one; d2's switch off lets its gears wake the lock of its heavy door, which
// takes the other; out through that door, the outro and the hub's third
// visit to the cylinder factory's exterior.
//
// The cylinder factory on from its exterior: port 0 into a2 and door 1 of
// each room after it, none of them shut, into e4, whose door 1 leads out;
// the outro and the hub's fourth visit to the spiral factory's exterior.
//
// The spiral factory on from its exterior: port 0 into a0, door 2 of a0
// and of a1 into a2; a2's alpha tape played and its world left, which lets
// its lift take the player down to b0; door 1 of b0 and of b1 into b2, whose
// beta tape lets its lift take the player up to c0; c0's lift into d0,
// whose heavy door 1 opens onto the plateau, the arrival saved.
//
// The links hand over through the directory HARROWTONE_ROAD_DIR names (ctest
// gives one under the build tree; unset, one under the system's temporary
// directory), each into a folder of its own name. Run in the file's order.
//
// Each link keeps what its games' frames cost, state by state, and the most
// memory they held beside its hand-over, and reports the road's figures so
// far: the last link's are the whole road's.
//
// The plateau on from the spiral factory's last room, in one link: its
// final puzzle played to the last lock, the time machine, the ending film
// into the credits, skipped once their first card shows, and the first
// notice of revisiting back to the main menu, whose Revisit opens the
// revisit screen. Until the credits finish the game the save keeps the
// player on the plateau, whose puzzle starts afresh: no link could begin
// in between.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "support/FactoryWalk.h"
#include "support/FirstRoomItems.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/HubVisit.h"
#include "support/OwnDisplayTest.h"
#include "support/PlateauPlay.h"
#include "support/RoomPlay.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/StateFrames.h"
#include "support/TempDir.h"
#include "support/TitleScreen.h"
#include "support/Walk.h"
#include "support/Xdotool.h"

namespace {

const int kWidth = kWalkWidth, kHeight = kWalkHeight;
const double kStartTimeout = 120.0;
const double kStepTimeout = 90.0;
const double kExitTimeout = 60.0;
const char* const kTitleShown = "MainMenuState created.";
const char* const kRoomShown = "New State set as current State in StateManager: RoomNavigationState";
const char* const kExteriorShown = "New State set as current State in StateManager: FACTORY_STATE";

// The links in the order they play.
const char* const kNewGame = "ANewGameThroughTheFirstRoom";
const char* const kLock = "TheSwitchesAndTheLock";
const char* const kHub = "OutThroughTheHubToTheTriangleFactory";
const char* const kPeg = "ThePegAndTheSwitchToTheTriangleFactorysLastRoom";
const char* const kSecondHub = "OutThroughTheSecondHubToTheHexFactory";
const char* const kOrientation = "TheOrientationsGemIntoTheHexFactory";
const char* const kHexLock = "TheTrainsGemAndTheHexLock";
const char* const kIntoTheCylinderFactory = "OutThroughTheThirdHubToTheCylinderFactory";
const char* const kCylinderRooms = "ThroughTheCylinderFactoryToItsValves";

std::string RoadDir() {
    const char* set = std::getenv("HARROWTONE_ROAD_DIR");
    if (set && *set) return set;
    return (std::filesystem::temp_directory_path() / ("harrowtone-road-" + std::to_string(getuid()))).string();
}

std::string HandedOver(const std::string& link) { return RoadDir() + "/" + link; }

// Where the room in view shows its object of that name and id, once the
// pointer rests there.
SDL_Point Seen(const RoomLayout& room, const std::string& name, const std::string& id) {
    glm::vec3 point(0.0f);
    EXPECT_TRUE(ObjectPoint(room, name, id, point)) << "no " << name << " " << id << " in the room";
    const glm::ivec2 at = SeenInRoom(room, point);
    return SDL_Point{at.x, at.y};
}

RoomLayout Room(const std::string& name) {
    RoomLayout room = ReadRoomLayout(name);
    EXPECT_TRUE(room.ok) << room.problem;
    return room;
}

class RoadEndToEnd : public OwnDisplayTest {
protected:
    // Each state's frames and the games' peak memory, this link's kept
    // beside its hand-over, the road's so far (every link's kept there)
    // reported: the last link reports the whole road's.
    void TearDown() override {
        for (auto& follower : frames) follower->Stop();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::map<std::string, std::vector<double>> byState;
        long peakKb = 0;
        for (const auto& follower : frames) {
            for (const auto& [state, times] : follower->Frames())
                byState[state].insert(byState[state].end(), times.begin(), times.end());
            peakKb = std::max(peakKb, follower->PeakKilobytes());
        }
        if (!frames.empty()) {
            std::filesystem::create_directories(HandedOver(name));
            std::ofstream out(HandedOver(name) + "/frames");
            out << "peak\t" << peakKb << "\n";
            for (const auto& [state, times] : byState) {
                out << state << "\t";
                for (double ms : times) out << ms << " ";
                out << "\n";
            }
        }
        std::printf("%s", RoadFigures().c_str());
        RecordProperty("peak_memory_mb", static_cast<int>(peakKb / 1024));
        // A game that held a gigabyte has lost track of something.
        EXPECT_LT(peakKb, 1024L * 1024L) << "the game held " << peakKb / 1024 << " MB";
        OwnDisplayTest::TearDown();
    }
    // Every link's figures kept so far under the road's directory.
    static std::string RoadFigures() {
        std::map<std::string, std::vector<double>> byState;
        long peakKb = 0;
        int links = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(RoadDir(), error)) {
            std::ifstream in(entry.path() / "frames");
            if (!in) continue;
            ++links;
            std::string line;
            while (std::getline(in, line)) {
                const size_t tab = line.find('\t');
                if (tab == std::string::npos) continue;
                const std::string key = line.substr(0, tab);
                std::istringstream values(line.substr(tab + 1));
                if (key == "peak") {
                    long kb = 0;
                    values >> kb;
                    peakKb = std::max(peakKb, kb);
                    continue;
                }
                for (double ms; values >> ms;) byState[key].push_back(ms);
            }
        }
        std::ostringstream report;
        report << "The road so far (" << links << " links): peak memory " << peakKb / 1024 << " MB\n";
        for (const auto& [state, times] : byState)
            report << "  " << state << ": median frame " << Median(times) << " ms of " << times.size() << "\n";
        return report.str();
    }
    // What an earlier run of this link left goes first: a link that fails
    // now leaves nothing, and the next says so rather than go on from it.
    void SetUp() override {
        OwnDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::remove_all(HandedOver(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // The player's directory as the link before left it.
    void TakeOver(const std::string& previous) {
        const std::string from = HandedOver(previous) + "/user/";
        ASSERT_TRUE(FileExists(from + "save") && FileExists(from + "settings"))
            << "nothing to go on from in " << from << ": run RoadEndToEnd." << previous << " first";
        ASSERT_TRUE(
            GameProcess::PrepareUser(dir.Path(), ReadWholeFile(from + "settings"), ReadWholeFile(from + "save")));
    }
    // The game quit as a player quits it, the walk kept with the test's
    // result and, once the link has passed, its save handed over.
    void EndTheLink(GameProcess& game) {
        StopCleanly(game, kExitTimeout);
        RecordProperty("walk", walk.Steps());
        HandOver();
    }
    // Once the link has passed, its save and settings for the next.
    void HandOver() {
        if (HasFailure()) return;
        const std::string to = HandedOver(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/user";
        std::filesystem::create_directories(to);
        for (const char* file : {"save", "settings"})
            std::filesystem::copy_file(dir.File(std::string("user/") + file), to + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Started as a player starts the game: the splash plays into the title.
    // The environment adds what a link's own steps read of the game.
    void Start(std::unique_ptr<GameProcess>& game, std::string& window,
               std::map<std::string, std::string> environment = {}) {
        if (!frames.empty()) frames.back()->Stop();
        frames.push_back(std::make_unique<StateFrames>(dir.Path()));
        environment["HARROWTONE_FRAME_WORK_LOG"] = frames.back()->WorkLog();
        game = std::make_unique<GameProcess>(dir.Path(), std::vector<std::string>{"-log"}, environment);
        frames.back()->Follow(game->Pid());
        ASSERT_TRUE(game->WaitForLog(kTitleShown, kStartTimeout)) << walk.Steps() << game->ReadLog();
        window = WindowOf(*game);
        ASSERT_FALSE(window.empty()) << walk.Steps();
        walk.Reached("the title");
    }
    // Started again and continued from the title into the saved room.
    void Continue(std::unique_ptr<GameProcess>& game, std::string& window, const std::string& room) {
        Start(game, window);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ContinueSavedGame(*game, window, kWidth, kHeight)) << walk.Steps() << game->ReadLog();
        ASSERT_TRUE(game->WaitForLog(kRoomShown, kStartTimeout)) << walk.Steps() << game->ReadLog();
        // The room saved, not the factory's first in its place.
        ASSERT_EQ(game->ReadLog().find("is no room of the factory"), std::string::npos)
            << walk.Steps() << game->ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID " + room, 30.0)) << walk.Steps() << Save();
        walk.Reached(room + ", continued");
    }
    // Started again and continued from the title onto the saved factory's
    // exterior, its view come to rest on the building.
    void ContinueOutside(std::unique_ptr<GameProcess>& game, std::string& window, const FactoryLayout& factory,
                         const std::string& name) {
        Start(game, window);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ContinueSavedGame(*game, window, kWidth, kHeight)) << walk.Steps() << game->ReadLog();
        ASSERT_TRUE(game->WaitForLog(kExteriorShown, kStartTimeout)) << walk.Steps() << game->ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID " + name, 30.0)) << walk.Steps() << Save();
        std::string seen;
        ASSERT_TRUE(WaitOutIntro(*game, dir.Path(), factory.background, kStartTimeout, seen, ExteriorStillRegion(name)))
            << walk.Steps() << seen;
        walk.Reached(name + "'s exterior, continued");
    }
    // Continued onto the saved factory's exterior and in by its port 0 into
    // the room the factory's file gives that port.
    void ContinueIntoPortZero(std::unique_ptr<GameProcess>& game, std::string& window, const std::string& name,
                              const std::string& room) {
        const FactoryLayout factory = ReadFactoryLayout(name);
        ASSERT_TRUE(factory.ok) << factory.problem;
        ASSERT_EQ(factory.RoomOfPort(0), room);
        ContinueOutside(game, window, factory, name);
        if (HasFatalFailure()) return;
        std::string trail;
        ASSERT_TRUE(ClickIntoPort(*game, dir.Path(), window, 240.0, trail, ExteriorStillRegion(name)))
            << walk.Steps() << trail << "\n" << game->ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID " + room, 60.0)) << walk.Steps() << Save();
        walk.Reached(room + " by port 0");
    }
    // Passes the room's door until the save says the player stands in next.
    void Pass(GameProcess& game, const std::string& window, const RoomLayout& room, int door, const std::string& next) {
        std::string trail;
        ASSERT_TRUE(PassDoor(game, dir.Path(), window, room, door,
                             [&] { return SaveHas(dir.Path(), "lastStateID " + next); }, kStepTimeout, trail))
            << walk.Steps() << trail << "\n" << Save() << "\n" << game.ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), next + "_VISITED true", 30.0)) << walk.Steps() << Save();
        walk.Reached(next + " by door " + std::to_string(door));
    }
    // Out through the factory's last door: the outro plays into the hub's
    // visit (0 its first), whose radio is switched on, its lines skipped and
    // the way on taken to the next factory's exterior, waited out until its
    // view rests on the building.
    void OutThroughTheHub(GameProcess& game, const std::string& window, const RoomLayout& room,
                          const std::string& roomName, int door, int visit, const std::string& next) {
        std::string trail;
        ASSERT_TRUE(PassDoor(game, dir.Path(), window, room, door,
                             [&] { return game.ReadLog().find("Starting outro...") != std::string::npos; },
                             kStepTimeout, trail))
            << walk.Steps() << trail << "\n" << game.ReadLog();
        walk.Reached("out by " + roomName + "'s door " + std::to_string(door) + ": the outro");
        const std::string finished = "FACTORY" + std::to_string(visit) + "_FINISHED true";
        ASSERT_TRUE(WaitForSave(dir.Path(), finished, 30.0)) << walk.Steps() << Save();
        ASSERT_TRUE(game.WaitForLog("BetweenState created.", 180.0)) << walk.Steps() << game.ReadLog();
        ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: BetweenState", 60.0))
            << walk.Steps() << game.ReadLog();
        walk.Reached("the hub, visit " + std::to_string(visit + 1));

        std::string seen;
        ASSERT_TRUE(SwitchOnTheRadio(game, dir.Path(), window, visit, kWidth, kHeight, seen)) << walk.Steps() << seen;
        walk.Reached("the radio on");
        const int exteriors = Occurrences(game.ReadLog(), kExteriorShown);
        ASSERT_TRUE(TakeTheWayOn(game, window, kWidth, kHeight)) << walk.Steps() << game.ReadLog();
        ASSERT_TRUE(PollUntil([&] { return Occurrences(game.ReadLog(), kExteriorShown) > exteriors; }, 120.0))
            << walk.Steps() << game.ReadLog();
        std::string section = next;
        for (char& c : section) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(game.ReadLog().find("ResourceManager section \"" + section + "\" loaded."), std::string::npos)
            << walk.Steps() << game.ReadLog();
        ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID " + next, 60.0)) << walk.Steps() << Save();
        for (int factory = 0; factory <= visit; ++factory) {
            const std::string key = "FACTORY" + std::to_string(factory) + "_FINISHED true";
            EXPECT_TRUE(SaveHas(dir.Path(), key)) << key << "\n" << Save();
        }
        const FactoryLayout exterior = ReadFactoryLayout(next);
        ASSERT_TRUE(exterior.ok) << exterior.problem;
        ASSERT_TRUE(WaitOutIntro(game, dir.Path(), exterior.background, kStartTimeout, seen, ExteriorStillRegion(next)))
            << walk.Steps() << seen;
        walk.Reached(next + "'s exterior");
    }
    std::string Save() const { return ReadWholeFile(dir.File("user/save")); }

    Walk walk;
    std::vector<std::unique_ptr<StateFrames>> frames;
};

// A new player's first sitting: the splash, the title and "New game"; the
// square factory's exterior, its intro waited out and port 0 clicked into
// a3; its gear collected into the row; its forest tape clicked into the
// deck, the world's gem clicked and back in the row; door 1 into b0.
TEST_F(RoadEndToEnd, ANewGameThroughTheFirstRoom) {
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
                                         "RES_W " + std::to_string(kWidth) + "\rRES_H " + std::to_string(kHeight)));
    const FactoryLayout square = ReadFactoryLayout("squareFactory");
    ASSERT_TRUE(square.ok) << square.problem;
    const RoomLayout a3 = Room("room_factory0_a3");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Start(game, window);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(StartNewGame(*game, window, kWidth, kHeight)) << walk.Steps() << game->ReadLog();
    ASSERT_TRUE(game->WaitForLog(kExteriorShown, kStartTimeout)) << walk.Steps() << game->ReadLog();
    walk.Reached("a new game: the square factory's exterior");
    const SDL_Rect* still = ExteriorStillRegion("squareFactory");
    std::string seen;
    ASSERT_TRUE(WaitOutIntro(*game, dir.Path(), square.background, kStartTimeout, seen, still)) << walk.Steps() << seen;
    std::string trail;
    ASSERT_TRUE(ClickIntoPort(*game, dir.Path(), window, 240.0, trail, still))
        << walk.Steps() << trail << "\n" << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastStateID " + square.RoomOfPort(0), 60.0)) << walk.Steps() << Save();
    walk.Reached(square.RoomOfPort(0) + " by port 0");

    // The gear right of door 0, clicked into the row.
    PointInWindow(window, kWidth / 2, kHeight / 2);
    int resting = 0, rowBefore = 0, grown = 0, rowAfter = 0;
    ASSERT_TRUE(SettleOnTheDoor(*game, dir.Path(), resting, rowBefore)) << walk.Steps() << resting;
    ASSERT_TRUE(CollectTheGear(*game, dir.Path(), window, resting, rowBefore, grown, rowAfter))
        << walk.Steps() << "gear " << resting << " resting, " << grown << " under the pointer; row " << rowBefore
        << " then " << rowAfter;
    ASSERT_TRUE(WaitForSave(dir.Path(), "room_factory0_a3_GEARPICKUP1_PRESENT false", 30.0)) << walk.Steps() << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_SMALL_COGS 1")) << Save();
    walk.Reached("the gear in the row");

    // The forest tape clicked on its table plays in the deck; in its world
    // the gem is clicked and comes back with the player into the row.
    int tapeInRoom = 0;
    ASSERT_TRUE(SettleOnTheRoom(*game, dir.Path(), tapeInRoom)) << walk.Steps();
    SDL_Point tape{-1, -1};
    ASSERT_TRUE(SeeTheTapeInTheRoom(*game, dir.Path(), tapeInRoom, tape)) << walk.Steps();
    std::chrono::steady_clock::time_point clicked;
    trail.clear();
    ASSERT_TRUE(ClickTapeUntilSaved(*game, dir.Path(), tape, tapeInRoom,
                                    "room_factory0_a3_TAPEPICKUP_forest_PRESENT false", clicked, trail))
        << walk.Steps() << trail << "\n" << game->ReadLog();
    ASSERT_TRUE(game->WaitForLog("TapeWorldState created.", kStepTimeout)) << walk.Steps() << game->ReadLog();
    walk.Reached("the forest tape played");
    ASSERT_TRUE(CollectTheWorldsGem(*game, "forest")) << walk.Steps() << game->ReadLog();
    int gem = 0;
    ASSERT_TRUE(PollUntil([&] { return (gem = Picture(*game, dir.Path()).Count(kItemRow, GemGreen)) > 20; }, 30.0))
        << walk.Steps() << gem << " green pixels in the row";
    ASSERT_TRUE(WaitForSave(dir.Path(), "FOREST_GEMS true", 30.0)) << walk.Steps() << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_GEMS 1")) << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "TAPE_FOREST_STATE 0")) << Save();
    walk.Reached("back in a3, the forest's gem in the row");

    Pass(*game, window, a3, 1, "room_factory0_b0");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in b0: its switch brings the lights up and lets the player on
// to c1; c1's switches in the order that solves it (right on, middle on,
// right off) open its door 1 to c2; the forest's gem dragged from the row
// onto c2's lock opens the way on into c4.
TEST_F(RoadEndToEnd, TheSwitchesAndTheLock) {
    TakeOver(kNewGame);
    if (HasFatalFailure()) return;
    const RoomLayout b0 = Room("room_factory0_b0"), c1 = Room("room_factory0_c1"), c2 = Room("room_factory0_c2");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory0_b0");
    if (HasFatalFailure()) return;

    // b0 dim, its way on shut until its switch is on.
    const SDL_Point plate = Seen(b0, "WALLSWITCH", "1");
    PointInWindow(window, plate.x, plate.y);
    const Box whole{0, 0, kWidth, kHeight};
    const long dim = RestingBrightness(*game, dir.Path(), whole, 60.0);
    ASSERT_GT(dim, 0) << walk.Steps();
    ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, plate, "room_factory0_b0_WALLSWITCH1_STATE true"))
        << walk.Steps() << "switch at " << plate.x << ", " << plate.y << "\n" << game->ReadLog();
    std::string seen;
    EXPECT_TRUE(LightsComeUp(*game, dir.Path(), whole, dim, seen)) << walk.Steps() << seen;
    walk.Reached("b0's lights on");
    Pass(*game, window, b0, 1, "room_factory0_c1");
    if (HasFatalFailure()) return;

    // c1: only the right switch (id 3) answers at first; right on, middle
    // (id 2) on, right off solves the room and frees its door 1.
    const SDL_Point right = Seen(c1, "WALLSWITCH", "3"), middle = Seen(c1, "WALLSWITCH", "2");
    const std::string prefix = "room_factory0_c1_WALLSWITCH";
    for (const auto& [at, entry] : {std::make_pair(right, prefix + "3_STATE true"),
                                    std::make_pair(middle, prefix + "2_STATE true"),
                                    std::make_pair(right, prefix + "3_STATE false")}) {
        ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, at, entry))
            << walk.Steps() << entry << " at " << at.x << ", " << at.y << "\n" << Save() << "\n" << game->ReadLog();
        walk.Reached(entry);
    }
    Pass(*game, window, c1, 1, "room_factory0_c2");
    if (HasFatalFailure()) return;

    // c2: the gem, beside the gear in the row, dragged onto the lock.
    SDL_Point lock = Seen(c2, "LOCK", "1");
    ASSERT_TRUE(FindTheLock(*game, dir.Path(), window, lock))
        << walk.Steps() << "no red lock near " << lock.x << ", " << lock.y;
    SDL_Point gem{-1, -1};
    int green = 0;
    ASSERT_TRUE(PollUntil(
        [&] { return (green = Picture(*game, dir.Path()).Count(kItemRow, GemGreen, nullptr, &gem)) > 20; }, 30.0))
        << walk.Steps() << green << " green pixels in the row";
    ASSERT_TRUE(DragFromTheRow(dir.Path(), window, gem, lock, "LOCK_room_factory0_c2_1_UNLOCKED true"))
        << walk.Steps() << "gem at " << gem.x << ", " << gem.y << ", lock at " << lock.x << ", " << lock.y << "\n"
        << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "INVENTORY_GEMS 0", 30.0)) << Save();
    walk.Reached("c2's lock opened with the gem");
    Pass(*game, window, c2, 1, "room_factory0_c4");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in c4: its door 0 into c3, whose exit door 3 leads out of the
// factory; the outro plays into the hub, whose radio is switched on, its
// lines skipped and the way on taken to the triangle factory's exterior.
TEST_F(RoadEndToEnd, OutThroughTheHubToTheTriangleFactory) {
    TakeOver(kLock);
    if (HasFatalFailure()) return;
    const RoomLayout c4 = Room("room_factory0_c4"), c3 = Room("room_factory0_c3");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory0_c4");
    if (HasFatalFailure()) return;
    Pass(*game, window, c4, 0, "room_factory0_c3");
    if (HasFatalFailure()) return;

    OutThroughTheHub(*game, window, c3, "c3", 3, 0, "triangleFactory");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued onto the triangle factory's exterior, port 0 clicked into a0;
// its medium gear picked up and dragged from the row onto the peg, whose cog
// turns with the driver beside it and powers door 1's indicator; b1's
// switch on, which holds b2's door 1 open; door after door into c0.
TEST_F(RoadEndToEnd, ThePegAndTheSwitchToTheTriangleFactorysLastRoom) {
    TakeOver(kHub);
    if (HasFatalFailure()) return;
    const RoomLayout a0 = Room("room_factory1_a0"), b1 = Room("room_factory1_b1"), b2 = Room("room_factory1_b2");
    std::unique_ptr<GameProcess> game;
    std::string window;
    ContinueIntoPortZero(game, window, "triangleFactory", "room_factory1_a0");
    if (HasFatalFailure()) return;

    // The gear on the floor into the row, where it shows alone: the square
    // factory's gear went with its outro.
    const SDL_Point gear = Seen(a0, "GEAR_PICKUP", "1");
    ASSERT_TRUE(PickUp(*game, dir.Path(), window, gear, BrightGrey, "room_factory1_a0_GEARPICKUP1_PRESENT false"))
        << walk.Steps() << "gear at " << gear.x << ", " << gear.y << "\n" << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "INVENTORY_MEDIUM_COGS 1", 30.0)) << Save();
    EXPECT_FALSE(SaveHas(dir.Path(), "LOCK_room_factory1_a0_1_UNLOCKED")) << "door 1 waits on the peg\n" << Save();
    PointInWindow(window, kWidth / 2, kHeight / 2);
    int grey = 0;
    ASSERT_TRUE(PollUntil([&] { return (grey = Picture(*game, dir.Path()).Count(kItemRow, BrightGrey)) > 20; }, 30.0))
        << walk.Steps() << grey << " grey pixels in the row";
    // Alone in the row, it stands in its middle (the row's frame is grey
    // too, so the grey's mean place is not the gear's).
    const SDL_Point inRow{kWidth / 2, kHeight - 30};
    walk.Reached("a0's gear in the row");

    // Dragged onto the peg it is seated, leaves the row, and the turning
    // cog's wire powers the indicator that opens door 1.
    const SDL_Point peg = Seen(a0, "COG_PEG", "1");
    ASSERT_TRUE(DragFromTheRow(dir.Path(), window, inRow, peg, "room_factory1_a0_COGPEG1_SOLVEDWITH gearMedium"))
        << walk.Steps() << "gear at " << inRow.x << ", " << inRow.y << ", peg at " << peg.x << ", " << peg.y << "\n"
        << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "LOCK_room_factory1_a0_1_UNLOCKED true", 30.0)) << walk.Steps() << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_MEDIUM_COGS 0")) << Save();
    PointInWindow(window, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(PollUntil([&] { return (grey = Picture(*game, dir.Path()).Count(kItemRow, BrightGrey)) < 5; }, 30.0))
        << walk.Steps() << grey << " grey pixels still in the row";
    walk.Reached("the gear on a0's peg, door 1 powered");
    Pass(*game, window, a0, 1, "room_factory1_b1");
    if (HasFatalFailure()) return;

    // b1's switch on: b2's door 1 opens while it is.
    const SDL_Point plate = Seen(b1, "WALLSWITCH", "1");
    ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, plate, "room_factory1_b1_WALLSWITCH1_STATE true"))
        << walk.Steps() << "switch at " << plate.x << ", " << plate.y << "\n" << game->ReadLog();
    walk.Reached("b1's switch on");
    Pass(*game, window, b1, 1, "room_factory1_b2");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForSave(dir.Path(), "LOCK_room_factory1_b2_1_UNLOCKED true", 30.0)) << walk.Steps() << Save();
    Pass(*game, window, b2, 1, "room_factory1_c0");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in c0: its door 2, the factory's final port, leads out; the
// outro plays into the hub's second visit, whose radio is switched on, its
// lines skipped and the way on taken to the hex factory's exterior.
TEST_F(RoadEndToEnd, OutThroughTheSecondHubToTheHexFactory) {
    TakeOver(kPeg);
    if (HasFatalFailure()) return;
    const RoomLayout c0 = Room("room_factory1_c0");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory1_c0");
    if (HasFatalFailure()) return;

    OutThroughTheHub(*game, window, c0, "c0", 2, 1, "hexFactory");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// The gems' green as a world shows its gem, not the yellower green of the
// orientation's own tape, which goes into the world's deck beside the gem.
bool WorldsGemGreen(const Rgb& p) {
    double hue = 0.0, saturation = 0.0, value = 0.0;
    HueOf(p.r, p.g, p.b, hue, saturation, value);
    return GemGreen(p) && hue >= 115.0;
}

// The tape of the world lying in the room in view, clicked into the deck;
// in its world the gem caught where where() shows it, and the player back
// in the room with it, the save holding that many gems.
::testing::AssertionResult GemFromTheTape(GameProcess& game, const std::string& dir, const std::string& room,
                                          const std::string& world,
                                          const std::function<std::vector<SDL_Point>()>& where,
                                          double holdSeconds, int gems) {
    const auto skin = SkinInTheRoom(world);
    PointInWindow(WindowOf(game), kWidth / 2, kHeight / 2);
    int resting = 0;
    if (!SettleOnTheRoom(game, dir, resting, skin))
        return ::testing::AssertionFailure() << room << " never came to rest";
    SDL_Point tape{-1, -1};
    ::testing::AssertionResult seen = SeeTheTapeInTheRoom(game, dir, resting, tape, skin);
    if (!seen) return seen << "(the " << world << " tape in " << room << ")";
    const int worlds = Occurrences(game.ReadLog(), "TapeWorldState created.");
    std::chrono::steady_clock::time_point clicked;
    std::string trail;
    if (!ClickTapeUntilSaved(game, dir, tape, resting, room + "_TAPEPICKUP_" + world + "_PRESENT false", clicked,
                             trail, skin))
        return ::testing::AssertionFailure() << "the " << world << " tape never went into the deck: " << trail << "\n"
                                             << game.ReadLog();
    if (!PollUntil([&] { return Occurrences(game.ReadLog(), "TapeWorldState created.") > worlds; }, kStepTimeout))
        return ::testing::AssertionFailure() << "the " << world << " tape played no world\n" << game.ReadLog();
    trail.clear();
    if (!CatchTheWorldsGem(game, dir, world, where, holdSeconds, 150.0, trail))
        return ::testing::AssertionFailure() << "the " << world << "'s gem was never caught: " << trail << "\n"
                                             << game.ReadLog();
    int green = 0;
    if (!PollUntil([&] { return (green = Picture(game, dir).Count(kItemRow, GemGreen)) > 20 * gems; }, 30.0))
        return ::testing::AssertionFailure() << green << " green pixels in the row, back from the " << world;
    std::string key = world;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!WaitForSave(dir, key + "_GEMS true", 30.0) || !SaveHas(dir, "INVENTORY_GEMS " + std::to_string(gems)))
        return ::testing::AssertionFailure() << "back from the " << world << ", the save holds\n"
                                             << ReadWholeFile(dir + "/user/save");
    return ::testing::AssertionSuccess();
}

// Continued onto the hex factory's exterior, port 0 clicked into a0; its
// orientation tape played in the deck and its world's gem caught and
// brought back; door 1 into a2.
TEST_F(RoadEndToEnd, TheOrientationsGemIntoTheHexFactory) {
    TakeOver(kSecondHub);
    if (HasFatalFailure()) return;
    const RoomLayout a0 = Room("room_factory2_a0");
    std::unique_ptr<GameProcess> game;
    std::string window;
    ContinueIntoPortZero(game, window, "hexFactory", "room_factory2_a0");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SaveHas(dir.Path(), "INVENTORY_GEMS 0")) << "the triangle factory's end leaves no gem\n" << Save();

    // The orientation's gem stands still beside its stage, a green mark a
    // few pixels wide in the distance; the view shifts a little with the
    // pointer, so the pointer follows the mark until it rests on it.
    const auto gemInView = [&] {
        SDL_Point at{-1, -1};
        if (Picture(*game, dir.Path()).Count(Box{0, 0, kWidth, kHeight}, WorldsGemGreen, nullptr, &at) < 4)
            return std::vector<SDL_Point>{};
        for (int look = 0; look < 3; ++look) {
            PointInWindow(WindowOf(*game), at.x, at.y);
            for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(*game, dir.Path()));
            SDL_Point moved{-1, -1};
            if (Picture(*game, dir.Path()).Count(Box{at.x - 12, at.y - 12, at.x + 12, at.y + 12}, WorldsGemGreen,
                                                 nullptr, &moved) >= 4)
                at = moved;
        }
        return std::vector<SDL_Point>{at};
    };
    ASSERT_TRUE(GemFromTheTape(*game, dir.Path(), "room_factory2_a0", "orientation", gemInView, 3.0, 1))
        << walk.Steps();
    walk.Reached("back in a0, the orientation's gem in the row");
    Pass(*game, window, a0, 1, "room_factory2_a2");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in a2: its train tape plays a world whose gem rides past the
// view once each turn, caught and brought back beside the orientation's;
// door 3 into b3, whose switch wakes the lock of door 1, opened with one of
// the two gems, into c3.
TEST_F(RoadEndToEnd, TheTrainsGemAndTheHexLock) {
    TakeOver(kOrientation);
    if (HasFatalFailure()) return;
    const RoomLayout a2 = Room("room_factory2_a2"), b3 = Room("room_factory2_b3");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory2_a2");
    if (HasFatalFailure()) return;

    // The train's view rides a circle round the hill, looking a radian
    // ahead along it and turned by the pointer. Where the gem's bearing
    // turns as fast as the view, it stands in the view for a while each turn
    // (some 2 s of the wall at the tests' clock, once in 16 s): with the
    // pointer resting there itself, which turns the view too, that is a
    // little right of the middle, just below the brow of the hill.
    const auto besideTheTrack = [] { return std::vector<SDL_Point>{{349, 174}}; };
    ASSERT_TRUE(GemFromTheTape(*game, dir.Path(), "room_factory2_a2", "train", besideTheTrack, 20.0, 2))
        << walk.Steps();
    walk.Reached("back in a2, the train's gem beside the orientation's");
    Pass(*game, window, a2, 3, "room_factory2_b3");
    if (HasFatalFailure()) return;

    // b3's switch on: the lock of door 1 comes alive, its red glow lit.
    const SDL_Point plate = Seen(b3, "WALLSWITCH", "1");
    ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, plate, "room_factory2_b3_WALLSWITCH1_STATE true"))
        << walk.Steps() << "switch at " << plate.x << ", " << plate.y << "\n" << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "HEX_LOCK_SWITCH true", 30.0)) << walk.Steps() << Save();
    walk.Reached("b3's switch on");
    SDL_Point lock = Seen(b3, "LOCK", "25");
    ASSERT_TRUE(FindTheLock(*game, dir.Path(), window, lock))
        << walk.Steps() << "no red lock near " << lock.x << ", " << lock.y;
    // The left of the two gems in the row, dragged onto it.
    SDL_Point gem{-1, -1};
    int green = 0, left = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            Picture row(*game, dir.Path());
            SDL_Point both{-1, -1};
            green = row.Count(kItemRow, GemGreen, nullptr, &both);
            if (green <= 40) return false;
            left = row.Count(Box{kItemRow.x0, kItemRow.y0, both.x, kItemRow.y1}, GemGreen, nullptr, &gem);
            return left > 10;
        },
        30.0))
        << walk.Steps() << green << " green pixels in the row, " << left << " of them left of their middle";
    ASSERT_TRUE(DragFromTheRow(dir.Path(), window, gem, lock, "LOCK_room_factory2_b3_25_UNLOCKED true"))
        << walk.Steps() << "gem at " << gem.x << ", " << gem.y << ", lock at " << lock.x << ", " << lock.y << "\n"
        << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "INVENTORY_GEMS 1", 30.0)) << Save();
    walk.Reached("b3's lock opened with a gem");
    Pass(*game, window, b3, 1, "room_factory2_c3");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in c3: door 1 into d2, whose switch turned off darkens it; its
// vine drops back, the freed gear turns the one that wakes door 1's lock,
// which takes the other gem; the heavy door 1 leads out of the factory, the
// outro plays into the hub's third visit, whose radio is switched on, its
// lines skipped and the way on taken to the cylinder factory's exterior.
TEST_F(RoadEndToEnd, OutThroughTheThirdHubToTheCylinderFactory) {
    TakeOver(kHexLock);
    if (HasFatalFailure()) return;
    const RoomLayout c3 = Room("room_factory2_c3"), d2 = Room("room_factory2_d2");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory2_c3");
    if (HasFatalFailure()) return;
    Pass(*game, window, c3, 1, "room_factory2_d2");
    if (HasFatalFailure()) return;

    // d2 lit while its switch is on, dark once it is off.
    const SDL_Point plate = Seen(d2, "WALLSWITCH", "1");
    PointInWindow(window, plate.x, plate.y);
    const Box whole{0, 0, kWidth, kHeight};
    const long lit = RestingBrightness(*game, dir.Path(), whole, 60.0);
    ASSERT_GT(lit, 0) << walk.Steps();
    ASSERT_TRUE(PressSwitch(*game, dir.Path(), window, plate, "room_factory2_d2_WALLSWITCH1_STATE false"))
        << walk.Steps() << "switch at " << plate.x << ", " << plate.y << "\n" << game->ReadLog();
    long dark = lit;
    EXPECT_TRUE(PollUntil([&] { return (dark = RestingBrightness(*game, dir.Path(), whole, 30.0)) * 10 < lit * 9; },
                          60.0))
        << walk.Steps() << "lit " << lit << ", then " << dark;
    walk.Reached("d2's switch off, the room dark");

    // The lock's red glow shows once the gears have woken it; the gem left
    // in the row opens it.
    SDL_Point lock = Seen(d2, "LOCK", "1");
    ASSERT_TRUE(FindTheLock(*game, dir.Path(), window, lock))
        << walk.Steps() << "no red lock near " << lock.x << ", " << lock.y << "\n" << game->ReadLog();
    SDL_Point gem{-1, -1};
    int green = 0;
    ASSERT_TRUE(PollUntil(
        [&] { return (green = Picture(*game, dir.Path()).Count(kItemRow, GemGreen, nullptr, &gem)) > 20; }, 30.0))
        << walk.Steps() << green << " green pixels in the row";
    ASSERT_TRUE(DragFromTheRow(dir.Path(), window, gem, lock, "LOCK_room_factory2_d2_1_UNLOCKED true"))
        << walk.Steps() << "gem at " << gem.x << ", " << gem.y << ", lock at " << lock.x << ", " << lock.y << "\n"
        << game->ReadLog();
    EXPECT_TRUE(WaitForSave(dir.Path(), "INVENTORY_GEMS 0", 30.0)) << Save();
    walk.Reached("d2's lock opened with the other gem");

    OutThroughTheHub(*game, window, d2, "d2", 1, 2, "cylinderFactory");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// The cylinder factory's links, on from the hex factory's last. No door on
// its way through is ever shut to the player: its buttons and switches
// light c2's indicators and, all five on, drain c2's basin, and d3's wheels
// its tank, all off the way.
//
// Continued onto the cylinder factory's exterior, port 0 clicked into a2;
// door 1 of each room after it into d3.
TEST_F(RoadEndToEnd, ThroughTheCylinderFactoryToItsValves) {
    TakeOver(kIntoTheCylinderFactory);
    if (HasFatalFailure()) return;
    const RoomLayout a2 = Room("room_factory3_a2"), b3 = Room("room_factory3_b3"), c2 = Room("room_factory3_c2");
    std::unique_ptr<GameProcess> game;
    std::string window;
    ContinueIntoPortZero(game, window, "cylinderFactory", "room_factory3_a2");
    if (HasFatalFailure()) return;
    for (const auto& [room, next] : {std::make_pair(&a2, "room_factory3_b3"), std::make_pair(&b3, "room_factory3_c2"),
                                     std::make_pair(&c2, "room_factory3_d3")}) {
        Pass(*game, window, *room, 1, next);
        if (HasFatalFailure()) return;
    }
    EndTheLink(*game);
}

// Continued in d3: door 1 into e4, whose door 1 leads out of the factory;
// the outro plays into the hub's fourth visit, whose radio is switched on,
// its lines skipped and the way on taken to the spiral factory's exterior.
TEST_F(RoadEndToEnd, OutThroughTheFourthHubToTheSpiralFactory) {
    TakeOver(kCylinderRooms);
    if (HasFatalFailure()) return;
    const RoomLayout d3 = Room("room_factory3_d3"), e4 = Room("room_factory3_e4");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory3_d3");
    if (HasFatalFailure()) return;
    Pass(*game, window, d3, 1, "room_factory3_e4");
    if (HasFatalFailure()) return;

    OutThroughTheHub(*game, window, e4, "e4", 1, 3, "spiralFactory");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// The spiral factory's links, on from the cylinder factory's last. Its
// rooms' lifts answer only once the tape lying beside them is the player's:
// a2's after alpha, b2's after beta. a1's magnet and b0's levers are off
// the way.
const char* const kIntoTheSpiralFactory = "OutThroughTheFourthHubToTheSpiralFactory";
const char* const kAlphaLift = "TheAlphaTapeAndTheLiftDownTheSpiralFactory";
const char* const kPlateauShown = "New State set as current State in StateManager: plateau";

// Whether the door, the view at rest with the pointer on its panel, shows
// the hand a click would open it with.
bool DoorAnswers(const GameProcess& game, const std::string& dir, const std::string& window, const RoomLayout& room,
                 int door) {
    const unsigned long arrow = ArrowShape(game, dir, window);
    SDL_Point panel;
    if (!DoorPanelSeen(room, door, panel)) {
        ADD_FAILURE() << "no door " << door << " in the room";
        return false;
    }
    RestOn(game, dir, window, panel);
    for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir));
    const unsigned long shape = PointerShape();
    return arrow != 0 && shape != 0 && shape != arrow;
}

// The tape of the world lying in the room clicked into the deck, its world
// opened and left with Space: the tape is the player's. The tape is looked
// for where the room puts it: the colour split's fringes along the walls
// and the ceiling wear the blues of these tapes' skins.
::testing::AssertionResult TapePlayedAndLeft(GameProcess& game, const std::string& dir, const std::string& window,
                                             const RoomLayout& room, const std::string& name,
                                             const std::string& world) {
    const int worlds = Occurrences(game.ReadLog(), "TapeWorldState created.");
    const SDL_Point tape = Seen(room, "TAPE", world);
    if (!PickUp(game, dir, window, tape, SkinInTheRoom(world), name + "_TAPEPICKUP_" + world + "_PRESENT false"))
        return ::testing::AssertionFailure() << "the " << world << " tape at " << tape.x << ", " << tape.y
                                             << " never went into the deck\n" << game.ReadLog();
    if (!PollUntil([&] { return Occurrences(game.ReadLog(), "TapeWorldState created.") > worlds; }, kStepTimeout))
        return ::testing::AssertionFailure() << "the " << world << " tape played no world\n" << game.ReadLog();
    // Space once the world is drawn; again only when the world has long
    // stayed: back in the room Space would open the shelf, whose tapes then
    // keep the pointer from the doors.
    const std::string left = "The tape world \"" + world + "\" is left for the room below.";
    const int before = Occurrences(game.ReadLog(), left);
    bool back = false;
    for (int press = 0; press < 3 && !back; ++press) {
        for (int frame = 0; frame < 2; ++frame) SDL_FreeSurface(FreshScreenshot(game, dir));
        HoldKey(WindowOf(game), "space");
        back = PollUntil([&] { return Occurrences(game.ReadLog(), left) > before; }, 20.0);
    }
    if (!back) return ::testing::AssertionFailure() << "the " << world << " was never left\n" << game.ReadLog();
    std::string key = world;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!SaveHas(dir, "TAPE_" + key + "_STATE 0") || !WaitForSave(dir, world + "_VISITED true", 30.0))
        return ::testing::AssertionFailure() << "back from the " << world << ", the save holds\n"
                                             << ReadWholeFile(dir + "/user/save");
    return ::testing::AssertionSuccess();
}

// Continued onto the spiral factory's exterior, port 0 clicked into a0;
// door 2 into a1, door 2 into a2, whose lift stays shut to the player until
// its alpha tape has played in the deck and its world been left; the lift
// down into b0.
TEST_F(RoadEndToEnd, TheAlphaTapeAndTheLiftDownTheSpiralFactory) {
    TakeOver(kIntoTheSpiralFactory);
    if (HasFatalFailure()) return;
    const RoomLayout a0 = Room("room_factory4_a0"), a1 = Room("room_factory4_a1"), a2 = Room("room_factory4_a2");
    std::unique_ptr<GameProcess> game;
    std::string window;
    ContinueIntoPortZero(game, window, "spiralFactory", "room_factory4_a0");
    if (HasFatalFailure()) return;
    for (const auto& [room, next] : {std::make_pair(&a0, "room_factory4_a1"),
                                     std::make_pair(&a1, "room_factory4_a2")}) {
        Pass(*game, window, *room, 2, next);
        if (HasFatalFailure()) return;
    }

    EXPECT_FALSE(DoorAnswers(*game, dir.Path(), window, a2, 1)) << walk.Steps() << "a2's lift before its tape";
    ASSERT_TRUE(TapePlayedAndLeft(*game, dir.Path(), window, a2, "room_factory4_a2", "alpha")) << walk.Steps();
    walk.Reached("the alpha tape played and its world left");
    Pass(*game, window, a2, 1, "room_factory4_b0");
    if (HasFatalFailure()) return;
    EndTheLink(*game);
}

// Continued in b0: door 1 into b1, door 1 into b2, whose lift stays shut to
// the player until its beta tape has played in the deck and its world been
// left; the lift up into c0, whose lift takes the player on into d0. There
// the way back shuts, and door 1 opens onto the plateau, its arrival
// saved: the next start goes on there.
TEST_F(RoadEndToEnd, ThroughTheSpiralFactoryOntoThePlateau) {
    TakeOver(kAlphaLift);
    if (HasFatalFailure()) return;
    const RoomLayout b0 = Room("room_factory4_b0"), b1 = Room("room_factory4_b1"), b2 = Room("room_factory4_b2"),
                     c0 = Room("room_factory4_c0"), d0 = Room("room_factory4_d0");
    std::unique_ptr<GameProcess> game;
    std::string window;
    Continue(game, window, "room_factory4_b0");
    if (HasFatalFailure()) return;
    for (const auto& [room, next] : {std::make_pair(&b0, "room_factory4_b1"),
                                     std::make_pair(&b1, "room_factory4_b2")}) {
        Pass(*game, window, *room, 1, next);
        if (HasFatalFailure()) return;
    }

    EXPECT_FALSE(DoorAnswers(*game, dir.Path(), window, b2, 1)) << walk.Steps() << "b2's lift before its tape";
    ASSERT_TRUE(TapePlayedAndLeft(*game, dir.Path(), window, b2, "room_factory4_b2", "beta")) << walk.Steps();
    walk.Reached("the beta tape played and its world left");
    for (const auto& [room, next] : {std::make_pair(&b2, "room_factory4_c0"),
                                     std::make_pair(&c0, "room_factory4_d0")}) {
        Pass(*game, window, *room, 1, next);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(DoorAnswers(*game, dir.Path(), window, d0, 0)) << walk.Steps() << "d0's way back";

    // Door 1 hands the player to the plateau, made as the passage starts
    // (no click may follow: on the plateau it would lift the gem ahead),
    // saved as where the player stands and shown: its sky over the view.
    std::string trail;
    ASSERT_TRUE(PassDoor(*game, dir.Path(), window, d0, 1,
                         [&] { return game->ReadLog().find("FirstPersonState created.") != std::string::npos; },
                         kStepTimeout, trail))
        << walk.Steps() << trail << "\n" << Save() << "\n" << game->ReadLog();
    walk.Reached("the plateau by d0's door 1");
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastState FirstPersonState", 30.0)) << walk.Steps() << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "lastStateSection firstPerson")) << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "DOOR_room_factory4_d0_1_VISITED true")) << Save();
    EXPECT_FALSE(SaveHas(dir.Path(), "FACTORY4_FINISHED")) << "the credits finish the factory\n" << Save();
    std::array<int, 3> sky{0, 0, 0};
    std::string problem;
    ASSERT_TRUE(PlateauBackground(sky, problem)) << problem;
    int skyPixels = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            skyPixels = Picture(*game, dir.Path()).Count(Box{0, 0, kWidth, kHeight / 3}, [&](const Rgb& p) {
                return std::abs(p.r - sky[0]) + std::abs(p.g - sky[1]) + std::abs(p.b - sky[2]) < 60;
            });
            return skyPixels > kWidth * kHeight / 6;
        },
        60.0))
        << walk.Steps() << skyPixels << " pixels of the plateau's sky in the view's top third";
    EndTheLink(*game);
}

// The plateau, on from the spiral factory's last link, to the menu: the
// last link of the road.
const char* const kOntoThePlateau = "ThroughTheSpiralFactoryOntoThePlateau";

// Presses the key until the log shows one more of the line than before
// (bounded): a press a slow frame missed is made again once the line has
// not come within the patience, one that took is not.
bool PressUntilLogged(GameProcess& game, const std::string& window, const char* key, const std::string& line,
                      double patience) {
    const int before = Occurrences(game.ReadLog(), line);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(90)) {
        HoldKey(window, key, 400000);
        if (PollUntil([&] { return Occurrences(game.ReadLog(), line) > before; }, patience)) return true;
    }
    return false;
}

// Continued onto the plateau: its final puzzle played to the last lock,
// which starts the time machine; black, then the ending film plays its
// sections into the credits, which finish the game (FACTORY4_FINISHED) and
// are skipped once their first card shows; the first-time notice of
// revisiting confirmed; the main menu, whose first button is now Revisit,
// pressed into the revisit screen.
TEST_F(RoadEndToEnd, OverThePlateauThroughTheEndingToTheMenu) {
    TakeOver(kOntoThePlateau);
    if (HasFatalFailure()) return;
    std::unique_ptr<GameProcess> game;
    std::string window;
    const std::string swapCount = dir.File("swaps");
    Start(game, window, {{"HARROWTONE_SWAP_COUNT", swapCount}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ContinueSavedGame(*game, window, kWidth, kHeight)) << walk.Steps() << game->ReadLog();
    ASSERT_TRUE(game->WaitForLog(kPlateauShown, kStartTimeout)) << walk.Steps() << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "lastState FirstPersonState", 30.0)) << walk.Steps() << Save();
    EXPECT_TRUE(SaveHas(dir.Path(), "lastStateSection firstPerson")) << Save();
    walk.Reached("the plateau, continued");

    std::string trail;
    ASSERT_TRUE(PlayThePlateauToTheLastLock(*game, dir.Path(), window, swapCount, kWidth, kHeight, trail))
        << walk.Steps() << trail << game->ReadLog();
    const auto lastLock = std::chrono::steady_clock::now();
    walk.Reached("the plateau's last lock open");
    ASSERT_TRUE(WaitOutTheTimeMachine(*game, dir.Path(), kWidth, kHeight, lastLock, trail))
        << walk.Steps() << trail << game->ReadLog();
    walk.Reached("the time machine run to black: the ending");

    // The film's first section, the sea, is no flat colour (a picture still
    // black from the machine's end is taken again).
    const Box whole{0, 0, kWidth, kHeight};
    double level = -1.0;
    int varied = -1;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture film(*game, dir.Path());
            long sum = 0;
            const int pixels = film.Count(whole, [](const Rgb&) { return true; }, &sum);
            if (pixels <= 0) return false;
            level = static_cast<double>(sum) / (3.0 * pixels);
            varied = film.Count(whole, [&](const Rgb& p) {
                const double v = (p.r + p.g + p.b) / 3.0;
                return v > level + 20.0 || v < level - 20.0;
            });
            return level > 40.0 && varied > kWidth * kHeight / 50;
        },
        40.0))
        << walk.Steps() << "level " << level << ", " << varied << " pixels off it";
    // The film cannot be skipped: some 75 s of the game's clock. Every one
    // of its sections plays, none left out as unreadable.
    ASSERT_TRUE(game->WaitForLog("The ending fades out to the credits.", 240.0)) << walk.Steps() << game->ReadLog();
    walk.Reached("the film's last section fading out");
    ASSERT_TRUE(game->WaitForLog("CreditsState created.", 60.0)) << walk.Steps() << game->ReadLog();
    for (const char* missed : {"is skipped", "no playable section"})
        EXPECT_EQ(game->ReadLog().find(missed), std::string::npos) << missed << "\n" << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "FACTORY4_FINISHED true", 30.0)) << walk.Steps() << Save();
    walk.Reached("the credits");

    // The first card: white letters on black; then skipped.
    int dark = -1, light = -1;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture card(*game, dir.Path(), true);
            dark = card.Count(whole, [](const Rgb& p) { return p.r < 40 && p.g < 40 && p.b < 40; });
            light = card.Count(whole, [](const Rgb& p) { return p.r > 180 && p.g > 180 && p.b > 180; });
            return dark > kWidth * kHeight * 3 / 4 && light > 200;
        },
        30.0))
        << walk.Steps() << dark << " dark pixels, " << light << " light";
    ASSERT_TRUE(PressUntilLogged(*game, window, "Return", "NotifyRevisitState created.", 10.0))
        << walk.Steps() << game->ReadLog();
    ASSERT_TRUE(WaitForSave(dir.Path(), "REVISIT_UNLOCKED true", 30.0)) << walk.Steps() << Save();
    walk.Reached("the credits skipped: the notice of revisiting");

    // The notice over the dimmed credits: its two texts, white, just above
    // and below the middle.
    int title = -1, body = -1;
    const auto white = [](const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture notice(*game, dir.Path(), true);
            title = notice.Count(Box{kWidth * 200 / 640, kHeight * 157 / 360, kWidth * 440 / 640, kHeight * 173 / 360},
                                 white);
            body = notice.Count(Box{kWidth * 100 / 640, kHeight * 190 / 360, kWidth * 540 / 640, kHeight * 210 / 360},
                                white);
            return title > 20 && body > 40;
        },
        30.0))
        << walk.Steps() << title << " white pixels of the notice's title, " << body << " of its body";

    // The notice confirmed: the main menu, its buttons shown, with Revisit
    // first where Continue stood; Return takes it to the revisit screen
    // (the notice's own line ends alike). A press on the notice is made
    // again only after a wait well past its fade, lest it fall on the menu.
    ASSERT_TRUE(PressUntilLogged(*game, window, "Return", kTitleShown, 10.0)) << walk.Steps() << game->ReadLog();
    walk.Reached("the main menu");
    const int loadings = Occurrences(game->ReadLog(), "LoadingState created.");
    // Its buttons take keys once the menu has come in: a press before is
    // lost, and made again soon.
    ASSERT_TRUE(PressUntilLogged(*game, window, "Return", "--- RevisitState created.", 3.0))
        << walk.Steps() << game->ReadLog();
    EXPECT_EQ(Occurrences(game->ReadLog(), "LoadingState created."), loadings)
        << "the menu's first button loaded a game\n" << game->ReadLog();
    walk.Reached("Revisit pressed: the revisit screen");
    for (int factory = 0; factory <= 4; ++factory) {
        const std::string key = "FACTORY" + std::to_string(factory) + "_FINISHED true";
        EXPECT_TRUE(SaveHas(dir.Path(), key)) << key << "\n" << Save();
    }
    EndTheLink(*game);
}

}  // namespace
