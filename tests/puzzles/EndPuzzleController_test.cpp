/*
 * Loads an end puzzle controller over a made-up area and checks, frame by frame, what its stages
 * do to the wires, the big door and the ending. The fixture builds the pieces and lists them in
 * the area; Loaded() hands that area to a fresh controller and lets it collect, in that order,
 * because a controller without an area collects nothing. The tests then set lock and cog states
 * directly, call Update and read the pieces and the area's count of endings. Area, pieces and log
 * outlive a controller, so tests that load several allow for what the last one left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "effects/StaticWire.h"
#include "hosts/FirstPersonHost.h"
#include "items/ItemsTestSupport.h"
#include "platform/steam_api.h"
#include "puzzles/DoorLock.h"
#include "puzzles/EndPuzzleController.h"
#include "puzzles/GuardedDoor.h"
#include "puzzles/InteractiveCog.h"

namespace {

namespace ED = EnumDefinitions;

// The area as far as the controller sees it: its loaded objects and the
// ending, counted.
struct FakeArea : FirstPersonHost {
    // Follows the counter, so a test that sets endings back to 0 also makes the ending count as
    // not yet triggered.
    bool IsEndingTriggered() const override { return endings > 0; }
    bool IsInInteractionZone(const glm::vec3&) const override { return true; }
    void LookAlong(const glm::vec3&) override {}
    void TriggerEnding() override { ++endings; }
    const std::vector<Entity3D*>& GetLoadedEntities() const override { return loaded; }

    // Not owned here: the fixture's owned list keeps the entities, so a test can drop one from
    // this list and still use it.
    std::vector<Entity3D*> loaded;
    int endings = 0;
};

// The big door is a room kind; the controller knows it by what a lock may
// do to a door.
struct FakeBigDoor : Entity3D, GuardedDoor {
    FakeBigDoor() { typeName = "BIG_DOOR"; }
    void SetBlocked(bool value) override { blocked = value; }
    void Open(bool) override {}
    // Starts blocked, so a freed door shows as a change.
    bool blocked = true;
};

struct OfflineSteam : SteamBackend {
    bool Init() override { return true; }
};

// The plateau's pieces and some it must not watch: a fourth lock, another
// turning cog, a fourth wire, and an earlier lock of door 0 that the later
// one replaces.
class EndPuzzleControllerTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Must go in before lock A, or it would be the later of the two and be collected itself.
        // For locks A to D the id runs one ahead of the door index, so matching by id would take
        // lock A (id 1, door 0) for door 1.
        staleLockA = Add(MakeLock(10, 0));
        lockA = Add(MakeLock(1, 0));
        lockB = Add(MakeLock(2, 1));
        lockC = Add(MakeLock(3, 2));
        lockD = Add(MakeLock(4, 3));
        otherCog = Add(new InteractiveCog(5, false, 0.7f, "gearLarge", 2.0f));
        cog = Add(new InteractiveCog(EndPuzzleController::kCogId, false, 0.7f, "gearLarge", 2.0f));
        // Wire i gets id i, so wires[3] is the unwatched one; WiresOn() includes it, and the rows
        // expect it to stay dark.
        for (int id = 0; id < 4; ++id) wires.push_back(Add(new StaticWire(id)));
        door = Add(new FakeBigDoor());
    }

    template <class Kind>
    Kind* Add(Kind* entity) {
        // The fixture takes ownership. A controller made in a test body is destroyed before these
        // entities are, so its pointers to them stay valid for its whole life.
        owned.emplace_back(entity);
        area.loaded.push_back(entity);
        return entity;
    }
    static DoorLock* MakeLock(int id, int door) {
        auto* lock = new DoorLock(id);
        lock->SetDoorIndex(door);
        return lock;
    }
    // The controller as the area's loader leaves it.
    std::unique_ptr<EndPuzzleController> Loaded() {
        auto controller = std::make_unique<EndPuzzleController>();
        controller->SetState(&area);
        controller->CollectEntities();
        return controller;
    }
    std::vector<bool> WiresOn() const {
        std::vector<bool> on;
        for (const StaticWire* wire : wires) on.push_back(wire->on);
        return on;
    }

    FakeArea area;
    std::vector<std::unique_ptr<Entity3D>> owned;
    DoorLock *staleLockA, *lockA, *lockB, *lockC, *lockD;
    InteractiveCog *otherCog, *cog;
    std::vector<StaticWire*> wires;
    FakeBigDoor* door;
};

TEST_F(EndPuzzleControllerTest, CollectsItsPiecesByIndexAndId) {
    std::unique_ptr<EndPuzzleController> controller = Loaded();
    EXPECT_EQ(controller->lockA, lockA) << "a later lock of the same door replaces the earlier";
    EXPECT_EQ(controller->lockB, lockB);
    EXPECT_EQ(controller->lockC, lockC);
    EXPECT_EQ(controller->cog, cog);
    EXPECT_EQ(controller->wireA, wires[0]);
    EXPECT_EQ(controller->wireB, wires[1]);
    EXPECT_EQ(controller->wireC, wires[2]);
    // GuardedDoor is the fake's second base, so its address can differ from that of the Entity3D
    // in the loaded list; the cast yields the address to compare with.
    EXPECT_EQ(controller->bigDoor, static_cast<GuardedDoor*>(door));
    EXPECT_FALSE(log.Contains("The end puzzle finds no")) << log.Text();
}

// Each row is one frame's change and what the puzzle shows after it.
TEST_F(EndPuzzleControllerTest, StagesComeInOrderOnceAndNeverGoBack) {
    std::unique_ptr<EndPuzzleController> controller = Loaded();
    struct Row {
        const char* change;
        std::vector<bool> wiresOn;
        bool doorBlocked;
        int endings;
    };
    // Changes add up from row to row. Locks A and B together light wire 0; the turning cog then
    // lights wires 1 and 2 and frees the door within one Update; lock C brings the ending.
    const Row rows[] = {
        {"nothing yet", {false, false, false, false}, true, 0},
        {"the unwatched lock, the other cog and the stale lock", {false, false, false, false}, true, 0},
        {"lock A", {false, false, false, false}, true, 0},
        {"lock B", {true, false, false, false}, true, 0},
        {"cog 8291 turns", {true, true, true, false}, false, 0},
        {"locks shut and the cog stops again", {true, true, true, false}, false, 0},
        {"the last lock", {true, true, true, false}, false, 1},
        {"another frame", {true, true, true, false}, false, 1},
    };
    int step = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        // The case number is the row's index, so a row put in the middle shifts the cases after
        // it. Rows 0 and 7 change nothing; row 7 shows that a further frame does not trigger the
        // ending again.
        switch (step++) {
            case 1:
                lockD->state = ED::UNLOCKED;
                staleLockA->state = ED::UNLOCKED;
                otherCog->selfPowered = true;
                break;
            case 2: lockA->state = ED::UNLOCKED; break;
            case 3: lockB->state = ED::UNLOCKED; break;
            case 4: cog->selfPowered = true; break;
            case 5:
                lockA->state = lockB->state = ED::LOCKED;
                cog->selfPowered = false;
                break;
            case 6:
                lockC->state = ED::UNLOCKED;
                break;
            default: break;
        }
        controller->Update(0.02f);
        EXPECT_EQ(WiresOn(), r.wiresOn);
        EXPECT_EQ(door->blocked, r.doorBlocked);
        EXPECT_EQ(area.endings, r.endings);
    }
    // The flags hold although locks A and B are shut and the cog stands still by now.
    EXPECT_TRUE(controller->locksDone && controller->cogDone && controller->doorDone && controller->endingStarted);
}

// The last lock opened before the door is free ends the game in the very
// frame the third stage comes, not before.
TEST_F(EndPuzzleControllerTest, AnEarlyLastLockEndsTheGameInTheFrameOfTheThirdStage) {
    std::unique_ptr<EndPuzzleController> controller = Loaded();
    lockC->state = ED::UNLOCKED;
    // The cog's stage does not wait for the locks: it is done here with A and B still shut, while
    // the door and the ending are held back.
    cog->selfPowered = true;
    for (int i = 0; i < 3; ++i) controller->Update(0.02f);
    EXPECT_TRUE(controller->cogDone);
    EXPECT_EQ(area.endings, 0);
    lockA->state = lockB->state = ED::UNLOCKED;
    controller->Update(0.02f);
    EXPECT_TRUE(controller->doorDone);
    EXPECT_EQ(area.endings, 1);
}

// A piece the level lacks is said once and costs only its own part.
TEST_F(EndPuzzleControllerTest, AMissingPieceCostsOnlyItsOwnStage) {
    struct Row {
        const char* missing;
        std::function<bool(Entity3D*)> drop;
        const char* said;
        bool doorFreed, ends;
    };
    const Row rows[] = {
        {"wire 0", [&](Entity3D* e) { return e == wires[0]; }, "no STATIC_WIRE 0; the first stage", true, true},
        {"wire 1", [&](Entity3D* e) { return e == wires[1]; }, "no STATIC_WIRE 1", true, true},
        {"wire 2", [&](Entity3D* e) { return e == wires[2]; }, "no STATIC_WIRE 2", true, true},
        {"the door", [&](Entity3D* e) { return e == door; }, "no BIG_DOOR; no door is unblocked.", false, true},
        {"cog 8291", [&](Entity3D* e) { return e == cog; }, "no INTERACTIVE_COG 8291", false, false},
        {"lock B", [&](Entity3D* e) { return e == lockB; }, "no LOCK of \"door\" 1", false, false},
        {"the last lock", [&](Entity3D* e) { return e == lockC; }, "the ending never starts.", true, false},
    };
    // A copy, because area.loaded is emptied and refilled for each row.
    const std::vector<Entity3D*> all = area.loaded;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.missing);
        area.loaded.clear();
        for (Entity3D* e : all)
            if (!r.drop(e)) area.loaded.push_back(e);
        // The area and the door are shared by the rows, so the last row's ending and freed door
        // are undone before the next controller loads.
        area.endings = 0;
        door->blocked = true;
        const std::vector<std::string> before = log.Messages();
        std::unique_ptr<EndPuzzleController> controller = Loaded();
        const std::vector<std::string> after = log.Messages();
        // Exactly one new message may come from loading. Stopping here on a mismatch also keeps
        // after.back() from being called on an empty list.
        ASSERT_EQ(after.size(), before.size() + 1) << log.Text();
        EXPECT_NE(after.back().find(r.said), std::string::npos) << after.back();
        // The dropped piece is set too; it still exists, but the controller has no pointer to it
        // and must not react.
        for (DoorLock* lock : {lockA, lockB, lockC}) lock->state = ED::UNLOCKED;
        cog->selfPowered = true;
        // More frames than the stages need, so an ending triggered twice would show as a count of
        // 2.
        for (int i = 0; i < 3; ++i) controller->Update(0.02f);
        EXPECT_EQ(!door->blocked, r.doorFreed);
        EXPECT_EQ(area.endings, r.ends ? 1 : 0);
        for (DoorLock* lock : {lockA, lockB, lockC}) lock->state = ED::LOCKED;
        cog->selfPowered = false;
    }
}

TEST_F(EndPuzzleControllerTest, TheEndingRaisesTheSpiralWithOrWithoutTheStatsClient) {
    for (bool steam : {true, false}) {
        SCOPED_TRACE(steam ? "with the stats client" : "without it");
        // Lives for one pass of the loop, so it has to be unset as the backend before the pass
        // ends.
        OfflineSteam backend;
        if (steam) {
            SteamAPI_SetBackend(&backend);
            ASSERT_TRUE(CStatsAndAchievements::Initialize());
        }
        area.endings = 0;
        std::unique_ptr<EndPuzzleController> controller = Loaded();
        // The locks and the cog stay as they are for the second pass, whose controller therefore
        // loads over a solved puzzle and still ends the game in its first frame.
        for (DoorLock* lock : {lockA, lockB, lockC}) lock->state = ED::UNLOCKED;
        cog->selfPowered = true;
        controller->Update(0.02f);
        EXPECT_EQ(area.endings, 1);
        if (steam) {
            EXPECT_TRUE(StatsClient->IsFlagRaised(ACH_SPIRAL));
            EXPECT_FALSE(StatsClient->IsFlagRaised(ACH_REWIND));
            CStatsAndAchievements::Shutdown();
            SteamAPI_Shutdown();
            SteamAPI_SetBackend(nullptr);
        }
        // Null on both passes: shut down on the first, not created on the second.
        EXPECT_EQ(StatsClient, nullptr);
    }
}

// A controller placed in a room or a tape world is never given an area.
TEST_F(EndPuzzleControllerTest, WithoutAnAreaItCollectsNothingAndNeverActs) {
    EndPuzzleController controller;
    controller.CollectEntities();
    // All that the stages wait for is in place, which leaves the lacking area as the reason
    // nothing happens.
    for (DoorLock* lock : {lockA, lockB, lockC}) lock->state = ED::UNLOCKED;
    cog->selfPowered = true;
    for (int i = 0; i < 5; ++i) controller.Update(0.02f);
    EXPECT_EQ(controller.lockA, nullptr);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(WiresOn(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(door->blocked);
    EXPECT_FALSE(controller.locksDone || controller.cogDone || controller.doorDone || controller.endingStarted);
    // Collecting and five frames together may say it once, not once a frame.
    int said = 0;
    for (const std::string& line : log.Messages()) said += line.find("has no area to end") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
