#include <gtest/gtest.h>

#include <memory>

#include "puzzles/DoorLock.h"
#include "world/DoorTestSupport.h"

namespace {

namespace ED = EnumDefinitions;

using DoorLockTest = DoorWorldTest;

TEST_F(DoorLockTest, TakesGemsOnlyWhileLocked) {
    struct Row { const char* item; ED::LockState state; bool enabled; bool takes; };
    const Row rows[] = {
        {"GEM", ED::LOCKED, true, true},           {"FIRSTPERSONGEM", ED::LOCKED, true, true},
        {"GEAR_PICKUP", ED::LOCKED, true, false},  {"GEM", ED::UNLOCKED, true, false},
        {"GEM", ED::BROKEN, true, false},          {"GEM", ED::LOCKED, false, false},
    };
    for (const Row& r : rows) {
        DoorLock lock(1);
        lock.lockState = r.state;
        lock.enabled = r.enabled;
        Entity3D item;
        item.typeName = r.item;
        EXPECT_EQ(lock.CanUse(&item), r.takes) << r.item << " " << r.state;
    }
    DoorLock lock(1);
    EXPECT_FALSE(lock.CanUse(nullptr));
    UsableEntity plain;
    Entity3D gem;
    gem.typeName = "GEM";
    EXPECT_FALSE(plain.CanUse(&gem));
}

TEST_F(DoorLockTest, AGemUnlocksTheDoorAndIsSaved) {
    auto* door = new Door("");
    door->Setup(ED::SWING_LEFT_IN, 0, nullptr, -1, 0, 0, 0, "");
    std::unique_ptr<Door> owned(door);
    DoorLock lock(5);
    lock.SetRoomName("room_factory0_c2");
    lock.SetDoor(door);
    door->locks = {&lock};
    door->SetBlocked(true);

    auto* gem = new Entity3D();
    gem->typeName = "GEM";
    lock.Use(gem);  // the lock owns the gem from here on
    EXPECT_EQ(lock.children.back(), gem);
    EXPECT_EQ(lock.lockState, ED::UNLOCKED);
    EXPECT_FALSE(door->locked);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_factory0_c2_5_UNLOCKED"));

    lock.SetLockState(ED::BROKEN, true);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_factory0_c2_5_BROKEN"));
    door->locks.clear();
}

TEST_F(DoorLockTest, NegativeIdsBecomeRandomOnes) {
    for (int i = 0; i < 20; ++i) {
        DoorLock lock(-1);
        EXPECT_GE(lock.id, 0);
        EXPECT_LE(lock.id, 1048575);
    }
    EXPECT_EQ(DoorLock(12).id, 12);
    EXPECT_EQ(DoorLock(0).GetDoorNumber(), 0);
}

}  // namespace
