// The lens's collection: its keys by factory, its count, and the hub on a
// revisit.
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.h"
#include "items/LensPickup.h"

namespace {

using LensPickupTest = ItemsTest;

// Each row pairs a factory label with a revisit flag. The first two rows are first visits, so no
// hub may open. The last is a revisit with a label that has no lens key, so it must open none
// either, yet the lens is still collected and counted.
TEST_F(LensPickupTest, ACollectedLensRecordsItsFactorysLensAndOpensTheHubOnARevisit) {
    struct Case {
        std::string factory;
        bool revisit;
        const char* foundKey;  // null: none
        int hub;               // -1: none opened
    } cases[] = {
        {"FACTORY0", false, "SQUARE_LENSFOUND", -1}, {"FACTORY1", false, "TRIANGLE_LENSFOUND", -1},
        {"FACTORY2", true, "HEX_LENSFOUND", 2},      {"FACTORY3", true, "CIRCLE_LENSFOUND", 3},
        {"FACTORY4", true, nullptr, -1},
    };
    // Saved keys, sounds and opened hubs are cleared on every pass, because the checks below
    // expect exactly one lens, one sound and at most one hub per row.
    for (const Case& c : cases) {
        GameIO::GetInstance()->Erase();
        PlayedSounds().clear();
        room.factoryLabel = c.factory;
        room.revisit = c.revisit;
        room.hubsOpened.clear();
        auto* inventory = new Inventory(&room, false);
        scene.AddEntity3D(inventory);
        room.inventory = inventory;
        auto* lens = new LensPickup(2);
        scene.AddEntity3D(lens);
        lens->owner = &room;
        // The lens counts as under the cursor when its picking colour is among the picked ones;
        // the click must be down before Update reads it.
        scene.pickedColors = {lens->pickingColor};
        SetClick(true);
        lens->Update(0.01f);
        SetClick(false);
        GameIO* io = GameIO::GetInstance();
        EXPECT_TRUE(lens->collected) << c.factory;
        EXPECT_FALSE(lens->outlineEnabled);
        // HasBool comes first to tell a stored false from a key that was never written.
        EXPECT_TRUE(io->HasBool("room_test_LENSPICKUP2_PRESENT"));
        EXPECT_FALSE(io->GetBool("room_test_LENSPICKUP2_PRESENT"));
        // Checking all four keys proves that no other factory's lens was marked; with a null
        // foundKey, all must read false.
        for (const char* key : {"SQUARE_LENSFOUND", "TRIANGLE_LENSFOUND", "HEX_LENSFOUND", "CIRCLE_LENSFOUND"})
            EXPECT_EQ(io->GetBool(key), c.foundKey && std::string(key) == c.foundKey) << c.factory << " " << key;
        EXPECT_EQ(io->GetInt("INVENTORY_LENSES"), 1);
        EXPECT_EQ(room.hubsOpened, c.hub < 0 ? std::vector<int>{} : std::vector<int>{c.hub}) << c.factory;
        ASSERT_EQ(PlayedSounds().size(), 1u);
        EXPECT_EQ(PlayedSounds()[0].name, "interior/tape_find");
        EXPECT_FLOAT_EQ(PlayedSounds()[0].volume, 1.0f);
        scene.RemoveEntity3D(lens);
        scene.RemoveEntity3D(inventory);
        delete inventory;
        // The room outlives the pass, so it must not keep a pointer to the deleted inventory.
        room.inventory = nullptr;
    }
}

TEST_F(LensPickupTest, ALensWithoutAnOwnerIsCollectedWritingNothing) {
    auto* lens = new LensPickup(7);
    scene.AddEntity3D(lens);
    scene.pickedColors = {lens->pickingColor};
    SetClick(true);
    lens->Update(0.01f);
    EXPECT_TRUE(lens->collected);
    EXPECT_TRUE(PlayedSounds().empty());
    // This is the key lens 7 would write with this fixture's room as its owner.
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("room_test_LENSPICKUP7_PRESENT"));
    EXPECT_EQ(lens->GetPresentKey(""), "NULL");
    EXPECT_EQ(lens->GetPresentKey("room_factory0_c0_b"), "room_factory0_c0_b_LENSPICKUP7_PRESENT");
}

}  // namespace
