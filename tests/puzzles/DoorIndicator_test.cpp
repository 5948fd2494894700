// The door indicator: power unlocks it and opens its door, saving and
// sounding when it turns unlocked (not on every powered frame); losing
// power relocks it and keeps the key; gems and clicks do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/DoorIndicator.h"
#include "puzzles/GuardedDoor.h"
#include "scene/PointLight.h"
#include "world/DoorTestSupport.h"

namespace {

struct DoorLog : GuardedDoor {
    void SetBlocked(bool value) override { blocked.push_back(value); }
    void Open(bool pass) override { opened.push_back(pass); }
    std::vector<bool> blocked, opened;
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

TEST_F(DoorIndicatorTest, PowerUnlocksAndOpensOnceAndLossRelocks) {
    DoorLog door;
    DoorIndicator indicator;
    indicator.SetRoomName("room_test");
    indicator.SetDoorIndex(1);
    indicator.SetDoor(&door);
    for (int frame = 0; frame < 5; ++frame) indicator.OnPowered(true);
    EXPECT_EQ(indicator.state, EnumDefinitions::UNLOCKED);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_test_1_UNLOCKED"));
    EXPECT_EQ(PlayedSounds().size(), 1u) << "sounded once, not every powered frame";
    EXPECT_EQ(door.blocked, (std::vector<bool>{false}));
    EXPECT_EQ(door.opened, (std::vector<bool>{false})) << "opened once, the player not walked through";
    indicator.OnPowered(false);
    EXPECT_EQ(indicator.state, EnumDefinitions::LOCKED);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_test_1_UNLOCKED")) << "the key stays";
    indicator.OnPowered(true);
    EXPECT_EQ(PlayedSounds().size(), 2u);
    EXPECT_EQ(PlayedSounds().back().name, "interior/door_indicator");
}

TEST_F(DoorIndicatorTest, WithoutARoomItSavesNothing) {
    LogCapture log;
    DoorIndicator indicator;
    indicator.OnPowered(true);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("LOCK__0_UNLOCKED"));
    EXPECT_TRUE(log.Contains("A door indicator outside any room keeps its unlocking unsaved."));
}

// The gem lock's model is deleted, not left among the children; the lock's
// lights sit either side of the indicator whichever way it faces.
TEST_F(DoorIndicatorTest, ReplacesTheLockModelAndPlacesTheLockLights) {
    DoorIndicator indicator;
    ASSERT_EQ(indicator.children.size(), 1u);
    EXPECT_EQ(indicator.children[0], indicator.lockModel);
    indicator.SetPosition(10.0f, 2.0f, 3.0f);
    indicator.rotation.y = 1.0f;
    indicator.Update(0.016f);
    EXPECT_EQ(indicator.unlockedLight->position, glm::vec3(9.5f, 2.0f, 2.0f));
    EXPECT_EQ(indicator.lockedLight->position, glm::vec3(10.5f, 2.0f, 2.0f));
}

TEST_F(DoorIndicatorTest, GemsAndClicksDoNothing) {
    DoorIndicator indicator;
    Entity3D gem;
    gem.typeName = "GEM";
    EXPECT_FALSE(indicator.CanUse(&gem));
    indicator.InsertGem(&gem, true, true);
    EXPECT_EQ(indicator.state, EnumDefinitions::LOCKED);
    EXPECT_EQ(indicator.gem, nullptr);
}

}  // namespace
