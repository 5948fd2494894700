// The interactive cog's room hooks, on a d2 room built in code: the vine
// follows the room's first spot light, the grown vine jams cog 525, and
// cog 420 lets the lock take gems only while it turns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/GemPickup.h"
#include "items/ItemsTestSupport.h"
#include "nature/Vine.h"
#include "puzzles/DoorLock.h"
#include "puzzles/InteractiveCog.h"
#include "scene/SpotLight.h"
#include "world/Room.h"

namespace {

namespace ED = EnumDefinitions;

class VineRoomTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        Vine::playSound = &RecordSound;
    }
    void TearDown() override {
        if (d2) scene.RemoveEntity3D(d2.get());
        d2.reset();
        Vine::playSound = &AudioManager::PlaySound;
        ItemsTest::TearDown();
    }

    // The shipped room's layout: the vine left of the cogs, 525 a large
    // gear meshing 420 a medium one, the lock to the left.
    void Build(const std::string& name) {
        d2 = std::make_unique<Room>();
        d2->name = name;
        d2->navigationState = &room;
        room.shownRoom = d2.get();
        spot = new SpotLight(-1);
        spot->intensity = 0.9f;
        d2->AddSpotLight(spot);
        vine = new Vine(1);
        VineParameters params;
        params.nodes = {{0, 0, 0}, {1, 6, 0}, {0, 12, 0}, {1, 18, 0}};
        vine->SetPath(params);
        vine->position = glm::vec3(-20, -30, -1);
        vine->SetRoom(d2.get(), name);
        d2->AddChild(vine);
        big = Cog(525, "gearLarge", -22.0f);
        medium = Cog(420, "gearMedium", -15.0f);
        lock = new DoorLock(1);
        lock->SetRoomName(name);
        lock->position = glm::vec3(-32, -18, -0.5f);
        d2->AddChild(lock);
        scene.AddEntity3D(d2.get());
    }
    InteractiveCog* Cog(int id, const char* model, float x) {
        auto* cog = new InteractiveCog(id, false, 0.6981317f, model, 2.0f);
        cog->position = glm::vec3(x, -12, -1);
        cog->scale = glm::vec3(0.05f);
        cog->SetRoom(d2.get(), d2->name, &d2->navigationState);
        d2->AddChild(cog);
        return cog;
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AdvanceTweenClock(0.02);
            d2->Update(0.02f);
        }
    }

    std::unique_ptr<Room> d2;
    SpotLight* spot = nullptr;
    Vine* vine = nullptr;
    InteractiveCog* big = nullptr;
    InteractiveCog* medium = nullptr;
    DoorLock* lock = nullptr;
};

TEST_F(VineRoomTest, TheSpotGrowsTheVineWhichStopsTheCogsAndLocksTheGemsOut) {
    Build("room_factory2_d2");
    spot->intensity = 4.0f;
    Run(0.1f);
    EXPECT_TRUE(vine->IsGrowing());
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("room_factory2_d2_VINE1_STATE"));
    Run(4.5f);
    EXPECT_EQ(vine->GetGrowth(), Vine::kFullGrowth);
    EXPECT_FALSE(big->selfPowered);
    EXPECT_EQ(big->speed, 0.0f);
    EXPECT_EQ(medium->driver, nullptr);
    EXPECT_EQ(medium->speed, 0.0f);
    EXPECT_FALSE(lock->enabled);
    auto gem = std::make_unique<GemPickup>(1.0f, false);
    EXPECT_FALSE(lock->CanUse(gem.get()));

    spot->intensity = 0.0f;
    Run(0.1f);
    EXPECT_TRUE(vine->IsShrinking());
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("room_factory2_d2_VINE1_STATE"));
    Run(2.5f);
    EXPECT_EQ(vine->GetGrowth(), 0.0f);
    EXPECT_TRUE(big->selfPowered);
    EXPECT_FLOAT_EQ(big->speed, 0.5f);
    EXPECT_EQ(medium->driver, big);
    EXPECT_NEAR(medium->speed, -0.5f * 18.0f / 14.0f, 1e-5f);
    EXPECT_TRUE(lock->enabled);
    ASSERT_TRUE(lock->CanUse(gem.get()));
    lock->Use(gem.release());
    EXPECT_EQ(lock->state, ED::UNLOCKING);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("LOCK_room_factory2_d2_1_UNLOCKED"));
}

// The hooks and the light rule belong to d2 alone; the vine keeps still
// and the cogs keep their keys elsewhere.
TEST_F(VineRoomTest, OtherRoomsHaveNeitherRule) {
    Build("room_factory2_c3");
    big->selfPowered = true;
    big->speed = 2.0f;
    spot->intensity = 4.0f;
    Run(1.0f);
    EXPECT_FALSE(vine->IsGrowing());
    EXPECT_EQ(vine->GetGrowth(), 1.0f);
    EXPECT_TRUE(big->selfPowered);
    EXPECT_EQ(big->speed, 2.0f);
    EXPECT_TRUE(lock->enabled);
}

}  // namespace
