// The gear's collection: its saved key by room, its count, and the gear
// collected from inside its room's walk over its children.
#include <gtest/gtest.h>

#include "items/GearPickup.h"
#include "items/ItemsTestSupport.h"
#include "scene/Entity3D.h"
#include "world/Room.h"

namespace {

using GearPickupTest = ItemsTest;

TEST_F(GearPickupTest, ACollectedGearIsSavedAbsentAndCountedAtOnce) {
    struct Case {
        std::string room;
        int id;
        std::string key;
    } cases[] = {
        {"room_factory0_a3", 3, "room_factory0_a3_GEARPICKUP3_PRESENT"},
        {"room_factory2_a2", 11049, "room_factory2_a2_INTERACTIVECOG11049_PRESENT"},
    };
    for (const Case& c : cases) {
        GameIO::GetInstance()->Erase();
        auto* inventory = new Inventory(&room, false);
        scene.AddEntity3D(inventory);
        room.inventory = inventory;
        room.roomName = c.room;
        auto* gear = new GearPickup(c.id, "gearSmall");
        scene.AddEntity3D(gear);
        gear->owner = &room;
        scene.pickedColors = {gear->pickingColor};
        SetClick(true);
        gear->Update(0.01f);
        SetClick(false);
        PlayedSounds().clear();
        EXPECT_TRUE(gear->collected);
        EXPECT_EQ(gear->owner, nullptr);
        EXPECT_TRUE(GameIO::GetInstance()->HasBool(c.key)) << c.key;
        EXPECT_FALSE(GameIO::GetInstance()->GetBool(c.key));
        EXPECT_EQ(c.room == "room_factory2_a2",
                  !GameIO::GetInstance()->HasBool(c.room + "_GEARPICKUP" + std::to_string(c.id) + "_PRESENT"));
        EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_SMALL_COGS"), 1);
        ASSERT_EQ(inventory->items.size(), 1u);
        EXPECT_EQ(inventory->items[0], gear);
        EXPECT_EQ(gear->parent, inventory);
        EXPECT_TRUE(PlayedSounds().empty());  // gears are silent
        scene.RemoveEntity3D(gear);  // a root until the scene's next update
        scene.RemoveEntity3D(inventory);
        delete inventory;
        room.inventory = nullptr;
    }
    GearPickup keyless(5, "gearSmall");
    EXPECT_EQ(keyless.GetPresentKey(""), "NULL");
}

// Without an owner a clicked gear is taken but stays, and nothing is saved.
TEST_F(GearPickupTest, AGearWithoutAnOwnerIsCollectedWhereItLiesWritingNothing) {
    auto* gear = new GearPickup(3, "gearSmall");
    scene.AddEntity3D(gear);
    const glm::vec3 at = gear->position;
    scene.pickedColors = {gear->pickingColor};
    SetClick(true);
    gear->Update(0.01f);
    EXPECT_TRUE(gear->collected);
    EXPECT_EQ(gear->position, at);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("room_test_GEARPICKUP3_PRESENT"));
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_SMALL_COGS"), -1);
}

// The room's update walks its children; the gear leaves that list from
// inside the walk. Every other child is still there and the walk goes on.
TEST_F(GearPickupTest, AGearCollectedDuringItsRoomsWalkLeavesTheRoomWhole) {
    auto* inventory = new Inventory(&room, false);
    scene.AddEntity3D(inventory);
    room.inventory = inventory;
    auto* shown = new Room();
    shown->name = "room_test";
    auto* before = new Entity3D();
    auto* gear = new GearPickup(1, "gearSmall");
    auto* after = new Entity3D();
    shown->AddChild(before);
    shown->AddChild(gear);
    shown->AddChild(after);
    scene.AddEntity3D(shown);
    gear->owner = &room;
    scene.pickedColors = {gear->pickingColor};
    SetClick(true);
    scene.Update(0.01f);
    SetClick(false);
    EXPECT_TRUE(gear->collected);
    EXPECT_EQ(shown->children, (std::vector<Entity*>{before, after}));
    EXPECT_EQ(gear->parent, inventory);
    for (int i = 0; i < 3; ++i) scene.Update(0.01f);
    EXPECT_EQ(inventory->children, (std::vector<Entity*>{gear}));
}

}  // namespace
