// The door indicator: power unlocks it and frees its door, saving and
// sounding when it turns unlocked (not on every powered frame); losing
// power relocks it and keeps the key; gems and clicks do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/DoorIndicator.h"
#include "puzzles/GuardedDoor.h"
#include "world/DoorTestSupport.h"

namespace {

struct BlockLog : GuardedDoor {
    void SetBlocked(bool value) override { calls.push_back(value); }
    std::vector<bool> calls;
};

class DoorIndicatorTest : public DoorWorldTest {
protected:
    void SetUp() override {
        DoorWorldTest::SetUp();
        DoorIndicator::playSound = &RecordSound;
    }
    void TearDown() override {
        DoorIndicator::playSound = &AudioManager::PlaySound;
        DoorWorldTest::TearDown();
    }
};

TEST_F(DoorIndicatorTest, PowerUnlocksOnceAndLossRelocks) {
    BlockLog door;
    DoorIndicator indicator;
    indicator.SetRoomName("room_test");
    indicator.SetDoorNumber(1);
    indicator.SetDoor(&door);
    for (int frame = 0; frame < 5; ++frame) indicator.OnPowered(true);
    EXPECT_EQ(indicator.lockState, EnumDefinitions::UNLOCKED);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_test_1_UNLOCKED"));
    EXPECT_EQ(PlayedSounds().size(), 1u) << "sounded once, not every powered frame";
    EXPECT_EQ(door.calls, (std::vector<bool>{false}));
    indicator.OnPowered(false);
    EXPECT_EQ(indicator.lockState, EnumDefinitions::LOCKED);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_test_1_UNLOCKED")) << "the key stays";
    EXPECT_EQ(door.calls, (std::vector<bool>{false, true}));
    indicator.OnPowered(true);
    EXPECT_EQ(PlayedSounds().size(), 2u);
}

TEST_F(DoorIndicatorTest, GemsDoNothing) {
    DoorIndicator indicator;
    Entity3D gem;
    gem.typeName = "GEM";
    EXPECT_FALSE(indicator.CanUse(&gem));
    indicator.InsertGem(nullptr, true, true);
    EXPECT_EQ(indicator.lockState, EnumDefinitions::LOCKED);
}

}  // namespace
