/*
 * Drives a door lock through its whole life: refusing or taking a gem, seating it over time or at
 * once, flashing red when tried, lighting up under the cursor, and being deleted while something
 * is still running. Each case builds a lock, sets its state directly, then steps time with Advance
 * or calls Update, and reads the result from the lock, its two lights, the recorded sounds, the
 * saved keys and a counting door. The sounds, the scene, the saved keys and the focus slot outlive
 * a single lock, so the looping cases clear them or take the lock out of the scene before deleting
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "items/GemPickup.h"
#include "items/ItemsTestSupport.h"
#include "hosts/FirstPersonHost.h"
#include "puzzles/AngleWrap.h"
#include "puzzles/DoorLock.h"
#include "puzzles/GuardedDoor.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PointLight.h"

namespace {

namespace ED = EnumDefinitions;

using DoorLockTest = ItemsTest;

// What the lock does to its door, counted.
struct CountingDoor : GuardedDoor {
    // Keeps just the last value, so a test sees the state the door was left in and not how often
    // it was set.
    void SetBlocked(bool value) override { blocked = value; }
    // Counts calls, so that opening twice shows up as well as not opening; the last pass flag is
    // kept to tell opening the door from walking the player through it.
    void Open(bool pass) override {
        ++opened;
        walked = pass;
    }
    // Starts blocked, so that a false can only come from the lock having unblocked it.
    bool blocked = true;
    int opened = 0;
    bool walked = false;
};

// The type name is what CanUse goes by. The gem is heap-allocated and becomes a child of the lock
// it is put into; the tests do not delete it themselves.
Entity3D* Gem() {
    auto* gem = new Entity3D();
    gem->typeName = "GEM";
    return gem;
}

// Compares addresses, so it is for lights that still exist; once a lock is deleted the tests check
// that the scene's list is empty instead.
bool InScene(SceneManager& scene, PointLight* light) {
    return std::find(scene.pointLights.begin(), scene.pointLights.end(), light) != scene.pointLights.end();
}

// Each refusing row departs from an accepted one in a single respect: the item's type, the lock's
// state or its enabled flag. UNLOCKING refuses too, so CanUse turns down a second gem while the
// first is seating.
TEST_F(DoorLockTest, TakesGemsOnlyWhileLockedAndEnabled) {
    struct Row { const char* item; ED::LockState state; bool enabled; bool takes; };
    const Row rows[] = {
        {"GEM", ED::LOCKED, true, true},           {"FIRSTPERSONGEM", ED::LOCKED, true, true},
        {"GEAR_PICKUP", ED::LOCKED, true, false},  {"GEM", ED::UNLOCKED, true, false},
        {"GEM", ED::UNLOCKING, true, false},       {"GEM", ED::BROKEN, true, false},
        {"GEM", ED::LOCKED, false, false},
    };
    for (const Row& r : rows) {
        DoorLock lock(1);
        lock.state = r.state;
        lock.enabled = r.enabled;
        Entity3D item;
        item.typeName = r.item;
        EXPECT_EQ(lock.CanUse(&item), r.takes) << r.item << " " << r.state;
    }
    DoorLock lock(1);
    EXPECT_FALSE(lock.CanUse(nullptr));
    // An id of -1 asks the lock to draw its own. The draw varies, so twenty locks sample the
    // range, whose ends are both allowed.
    for (int i = 0; i < 20; ++i) {
        DoorLock drawn(-1);
        EXPECT_GE(drawn.id, 0);
        EXPECT_LE(drawn.id, 1048575);
    }
    // The door index is separate from the id: this lock was built with id 1 and still reports 0.
    EXPECT_EQ(lock.GetDoorIndex(), 0);
    EXPECT_EQ(lock.scale, glm::vec3(1.5f));
}

// The key is written as the gem goes in; the lock turns green and opens its
// door only once the gem has seated, 0.75 + 0.5 s later.
TEST_F(DoorLockTest, AGemSeatsSavesAtOnceAndOpensTheDoorWhenSeated) {
    CountingDoor door;
    DoorLock lock(5);
    lock.SetRoomName("room_factory0_c2");
    lock.SetDoor(&door);
    Entity3D* gem = Gem();
    // One angle over a turn, one below zero and one over two turns. All are wrapped as the gem
    // goes in, to about 0.717, 5.283 and 0.434, so the gem does not spin through whole extra turns
    // on its way to its seat.
    gem->rotation = glm::vec3(7.0f, -1.0f, 13.0f);
    lock.Use(gem);
    EXPECT_EQ(gem->parent, &lock);
    EXPECT_EQ(lock.state, ED::UNLOCKING);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_factory0_c2_5_UNLOCKED"));
    EXPECT_TRUE(Played("interior/lock_activate"));
    EXPECT_NEAR(gem->rotation.x, 7.0f - 6.2831853f, 1e-4f);
    EXPECT_NEAR(gem->rotation.y, -1.0f + 6.2831853f, 1e-4f);
    EXPECT_NEAR(gem->rotation.z, 13.0f - 4.0f * 3.14159265f, 1e-4f);
    // The gem starts 2.0 out along z and is drawn in to 0.2 by the time it has seated.
    EXPECT_FLOAT_EQ(gem->position.z, 2.0f);

    // Stops short of the 1.25 s seating; the next step reaches 1.3 s, just past it. The two checks
    // together pin the moment of unlocking between them.
    Advance(1.1f);
    EXPECT_EQ(lock.state, ED::UNLOCKING);
    EXPECT_EQ(door.opened, 0);
    Advance(0.2f);
    EXPECT_EQ(lock.state, ED::UNLOCKED);
    EXPECT_FALSE(door.blocked);
    EXPECT_EQ(door.opened, 1);
    EXPECT_FALSE(door.walked);
    EXPECT_NEAR(gem->position.z, 0.2f, 1e-4f);
    EXPECT_NEAR(gem->rotation.z, 0.3f, 1e-4f);
    // The lights are read later than the door, at 1.6 s, when the change from red to green must
    // have finished.
    Advance(0.3f);
    EXPECT_NEAR(lock.unlockedLight->intensity, 1.0f, 1e-4f);
    EXPECT_NEAR(lock.lockedLight->intensity, 0.0f, 1e-4f);
}

// The room loader's instant insert: seated, green and unblocked, silently,
// the door left shut. A lock without a door unlocks all the same.
TEST_F(DoorLockTest, AnInstantInsertSeatsSilentlyAndLeavesTheDoorShut) {
    for (bool withDoor : {true, false}) {
        CountingDoor door;
        DoorLock lock(2);
        // Without this call the door is unknown to the lock and must keep its initial blocked
        // state, which is why the check below expects !withDoor.
        if (withDoor) lock.SetDoor(&door);
        auto* gem = new GemPickup(1.0f, false);
        lock.InsertGem(gem, true, false);
        EXPECT_EQ(lock.state, ED::UNLOCKED);
        EXPECT_TRUE(gem->held);
        // The instant insert must leave the gem where the animated one ends, with z at 0.2 and a
        // roll of 0.3, and no time is advanced before this is read.
        EXPECT_EQ(gem->position, glm::vec3(0.0f, -0.5f, 0.2f));
        EXPECT_EQ(gem->rotation, glm::vec3(0.0f, 0.0f, 0.3f));
        EXPECT_EQ(gem->scale, glm::vec3(0.35f));
        EXPECT_EQ(door.blocked, !withDoor);
        EXPECT_EQ(door.opened, 0);
        EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK__2_UNLOCKED"));
        EXPECT_FALSE(Played("interior/lock_activate"));
    }
}

// A second gem before the first has seated: only the newest completion runs.
TEST_F(DoorLockTest, ASecondGemReplacesTheFirstCompletion) {
    CountingDoor door;
    DoorLock lock(3);
    lock.SetDoor(&door);
    lock.InsertGem(Gem(), false, true);
    Advance(0.5f);
    lock.InsertGem(Gem(), false, true);
    Advance(1.0f);  // the first would have ended here
    EXPECT_EQ(lock.state, ED::UNLOCKING);
    EXPECT_EQ(door.opened, 0);
    // The second gem went in at 0.5 s and so seats at 1.75 s: still unlocking at 1.5 s, done at
    // 1.8 s. A single opening shows that the first completion was dropped and not merely delayed.
    Advance(0.3f);
    EXPECT_EQ(lock.state, ED::UNLOCKED);
    EXPECT_EQ(door.opened, 1);
}

// The pan is the lock's x over 100 with the sign turned: 50 gives -0.5 and -20 gives 0.2. Only a
// LOCKED lock reacts; an unlocked or broken one stays silent and leaves its red light alone.
TEST_F(DoorLockTest, ATriedLockFlashesRedAndPlaysFromItsSide) {
    struct Row { ED::LockState state; float lockX; bool flashes; float pan; };
    const Row rows[] = {
        {ED::LOCKED, 50.0f, true, -0.5f}, {ED::LOCKED, -20.0f, true, 0.2f},
        {ED::UNLOCKED, 0.0f, false, 0.0f}, {ED::BROKEN, 0.0f, false, 0.0f},
    };
    for (const Row& r : rows) {
        PlayedSounds().clear();
        auto* lock = new DoorLock(7);
        lock->state = r.state;
        lock->position.x = r.lockX;
        scene.AddEntity3D(lock);
        lock->Update(0.01f);
        lock->OnTriedLocked();
        if (!r.flashes) {
            EXPECT_TRUE(PlayedSounds().empty()) << r.state;
            EXPECT_EQ(lock->lockedLight->intensityFunc, nullptr);
        } else {
            ASSERT_EQ(PlayedSounds().size(), 1u);
            EXPECT_EQ(PlayedSounds()[0].name, "interior/door_locked");
            EXPECT_FLOAT_EQ(PlayedSounds()[0].volume, 0.5f);
            EXPECT_NEAR(PlayedSounds()[0].pan, r.pan, 1e-5f);
            EXPECT_FLOAT_EQ(lock->lockedLight->intensity, 3.0f);
            ASSERT_NE(lock->lockedLight->intensityFunc, nullptr);
            EXPECT_FLOAT_EQ(lock->lockedLight->intensityFunc->speed, 30.0f);
            Advance(0.5f);
            lock->OnTriedLocked();  // restarts the flash
            // This is 1.0 s after the first try but 0.5 s after the second. A flash is over within
            // 0.8 s, so one still running here proves that the second try restarted it. At 1.3 s
            // it has ended and the light is back at 1.0.
            Advance(0.5f);
            EXPECT_NE(lock->lockedLight->intensityFunc, nullptr);
            Advance(0.3f);
            EXPECT_EQ(lock->lockedLight->intensityFunc, nullptr);
            EXPECT_NEAR(lock->lockedLight->intensity, 1.0f, 1e-4f);
        }
        scene.RemoveEntity3D(lock);
        delete lock;
    }
}

// The lights enter the lock's scene with it, stand beside it, leave on
// detach and die with it; radius 0 while disabled. Lock 25 follows the hex
// switch's key every frame.
TEST_F(DoorLockTest, ItsLightsFollowItIntoAndOutOfTheScene) {
    auto* lock = new DoorLock(25);
    scene.AddEntity3D(lock);
    EXPECT_TRUE(InScene(scene, lock->lockedLight));
    EXPECT_TRUE(InScene(scene, lock->unlockedLight));
    lock->position = glm::vec3(10.0f, 0.0f, 0.0f);
    lock->Update(0.01f);
    // The switch's key is not set yet, so the first Update turns this lock off; the next one,
    // after the key is written, turns it on again with no other call.
    EXPECT_FALSE(lock->enabled);
    EXPECT_FLOAT_EQ(lock->lockedLight->radius, 0.0f);
    GameIO::GetInstance()->SetBool("HEX_LOCK_SWITCH", true, false);
    lock->Update(0.01f);
    EXPECT_TRUE(lock->enabled);
    EXPECT_FLOAT_EQ(lock->lockedLight->radius, 2.0f);
    EXPECT_NEAR(lock->unlockedLight->position.x, 10.5f, 1e-4f);
    EXPECT_NEAR(lock->lockedLight->position.x, 9.5f, 1e-4f);
    EXPECT_NEAR(lock->lockedLight->position.y, 1.4f, 1e-4f);
    EXPECT_NEAR(lock->lockedLight->position.z, 1.0f, 1e-4f);

    scene.RemoveEntity3D(lock);
    lock->OnRemovedFromScene(&scene);
    EXPECT_FALSE(InScene(scene, lock->lockedLight));
    scene.RemoveEntity3D(lock);
    // Deleted while its room is in the scene: the scene must not keep its
    // lights.
    auto* holder = new Entity3D();
    scene.AddEntity3D(holder);
    holder->AddChild(lock);
    // The lock is now a child and not an entry of the scene itself, so the test calls the hook by
    // hand to bring its lights in.
    lock->OnAddedToScene(&scene);
    EXPECT_TRUE(InScene(scene, lock->lockedLight));
    // Emptied first so that the holder, still in the scene, keeps no pointer to the deleted lock.
    // No detach call is made this time: the lock's destructor has to take the lights out.
    holder->children.clear();
    delete lock;
    EXPECT_TRUE(scene.pointLights.empty());
}

// Under the cursor, with the view free and the slot free, the lock claims
// the focus and shows its outline; never once unlocked or disabled.
TEST_F(DoorLockTest, ItHighlightsOnlyWhenTheViewIsFree) {
    // Busy, deck and shelf each block the highlight on their own. A lock that is still UNLOCKING
    // lights up, although it would take no gem.
    struct Row { bool busy, deck, shelf, enabled; ED::LockState state; bool lit; };
    const Row rows[] = {
        {false, false, false, true, ED::LOCKED, true},    {true, false, false, true, ED::LOCKED, false},
        {false, true, false, true, ED::LOCKED, false},    {false, false, true, true, ED::LOCKED, false},
        {false, false, false, false, ED::LOCKED, false},  {false, false, false, true, ED::UNLOCKED, false},
        {false, false, false, true, ED::UNLOCKING, true},
    };
    for (const Row& r : rows) {
        // The focus slot is shared by all locks, and a holder left from the previous row would
        // keep this one from claiming it.
        InteractionOwner::Clear();
        auto* lock = new DoorLock(8);
        scene.AddEntity3D(lock);
        lock->navigationState = &room;
        room.busy = r.busy;
        room.deckShown = r.deck;
        room.shelfOpen = r.shelf;
        lock->enabled = r.enabled;
        lock->state = r.state;
        // Stands in for the cursor: the scene reports the lock's own picking colour as the one
        // under it.
        scene.pickedColors = {lock->pickingColor};
        lock->Update(0.01f);
        EXPECT_EQ(lock->lockModel->outlineOn, r.lit) << &r - rows;
        EXPECT_EQ(InteractionOwner::holder == lock, r.lit) << &r - rows;
        scene.RemoveEntity3D(lock);
        delete lock;
    }
    // The last row's lock held the focus when it was deleted, so the slot is emptied, and the
    // room's flags are put back.
    room.busy = room.deckShown = room.shelfOpen = false;
    InteractionOwner::Clear();
}

// In the first-person area the lock shows its outline under the cursor only
// while the camera stands in an interaction zone, and claims no focus.
struct ZoneHost : FirstPersonHost {
    bool IsEndingTriggered() const override { return false; }
    // Ignores the position it is given, so the test decides the answer without placing a camera.
    bool IsInInteractionZone(const glm::vec3&) const override { return inside; }
    void LookAlong(const glm::vec3&) override {}
    bool inside = false;
};

TEST_F(DoorLockTest, AFirstPersonLockHighlightsOnlyInsideAZone) {
    for (bool inside : {false, true}) {
        InteractionOwner::Clear();
        ZoneHost zones;
        zones.inside = inside;
        auto* lock = new DoorLock(10);
        scene.AddEntity3D(lock);
        lock->firstPersonState = &zones;
        scene.pickedColors = {lock->pickingColor};
        lock->Update(0.01f);
        EXPECT_EQ(lock->lockModel->outlineOn, inside);
        // Holds in both passes: even a lit lock leaves the focus slot empty here, unlike one with
        // a navigation state.
        EXPECT_EQ(InteractionOwner::holder, nullptr);
        scene.RemoveEntity3D(lock);
        delete lock;
    }
}

// Deleted mid-seating or mid-flash, nothing of the lock is reached later.
TEST_F(DoorLockTest, ALockDeletedMidAnimationLeavesNothingBehind) {
    for (int which = 0; which < 2; ++which) {
        auto* lock = new DoorLock(9);
        scene.AddEntity3D(lock);
        if (which == 0)
            lock->InsertGem(Gem(), false, true);
        else
            lock->OnTriedLocked();
        // Falls inside both the 1.25 s seating and the flash, which lasts over 0.5 s. The 1.5 s
        // advanced after the deletion runs past either end, so a callback left behind would fire
        // on the freed lock.
        Advance(0.3f);
        scene.RemoveEntity3D(lock);
        delete lock;
        Advance(1.5f);
    }
    EXPECT_TRUE(scene.pointLights.empty());
}

// An expected value of -1 means that only the range is checked, as the exact remainder of 1e30 is
// not worth pinning in a float. Such a size also rules out subtracting turn by turn: one turn is
// far below the spacing of floats there, so the value would not change. Infinities and NaN give 0
// and a log message; finite angles, however large, log nothing.
TEST_F(DoorLockTest, AnglesWrapInOneStepWhateverTheirSize) {
    struct Row { float in; float out; bool logged; };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {7.0f, 7.0f - 6.2831853f, false}, {-1.0f, -1.0f + 6.2831853f, false}, {0.0f, 0.0f, false},
        {1e30f, -1.0f, false}, {-1e30f, -1.0f, false},
        {inf, 0.0f, true}, {-inf, 0.0f, true}, {std::nanf(""), 0.0f, true},
    };
    for (const Row& r : rows) {
        const size_t before = log.Messages().size();
        const float out = WrapTurns(r.in, "A gem's rotation");
        EXPECT_GE(out, 0.0f) << r.in;
        EXPECT_LT(out, 6.2831854f) << r.in;
        if (r.out >= 0.0f) EXPECT_NEAR(out, r.out, 1e-4f) << r.in;
        EXPECT_EQ(log.Messages().size() > before, r.logged) << r.in;
    }
}

}  // namespace
