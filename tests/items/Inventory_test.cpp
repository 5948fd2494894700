// The inventory row without a window: what a refresh builds from the save,
// how adding and spending change the counts, the drag's drop onto a usable
// (its colour set as the read-back would give it), and damaged counts.
#include <gtest/gtest.h>

#include <climits>

#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/ItemsTestSupport.h"
#include "items/LensPickup.h"
#include "items/LightbulbPickup.h"
#include "puzzles/DoorLock.h"
#include "scene/PointLight.h"

namespace {

class InventoryTest : public ItemsTest {
protected:
    Inventory* MakeRow(bool hubMode = false) {
        auto* row = new Inventory(hubMode ? nullptr : &room, hubMode);
        scene.AddEntity3D(row);
        room.inventory = row;
        return row;
    }
    static void Counts(std::initializer_list<std::pair<const char*, int>> counts) {
        for (const auto& [key, value] : counts) GameIO::GetInstance()->SetInt(key, value, false);
    }
    static std::vector<std::string> Types(const Inventory& row) {
        std::vector<std::string> types;
        for (const Pickup* item : row.items) types.push_back(item->GetTypeName() + "/" + item->wantedModelName);
        return types;
    }
    // One frame with the left button as given: pressed this frame, held
    // since before, or up.
    void Frame(Inventory& row, bool down, bool wasDown) {
        InputState* input = InputState::GetInstance();
        input->leftRaw = input->leftNow = down;
        input->leftBefore = wasDown;
        row.Update(0.01f);
    }
};

TEST_F(InventoryTest, ARefreshShowsTheCountsInOrderAtTheirSlots) {
    Counts({{"INVENTORY_GEMS", 3}, {"INVENTORY_SMALL_COGS", 1}, {"INVENTORY_LENSES", 1}});
    Inventory* row = MakeRow();
    EXPECT_EQ(Types(*row), (std::vector<std::string>{"GEM/gem", "GEM/gem", "GEM/gem", "GEAR_PICKUP/gearSmall",
                                                      "LENS/lens"}));
    ASSERT_EQ(row->slots.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(row->slots[i], glm::vec3(2.0f * i, 0.0f, 0.0f));
    EXPECT_FALSE(row->items[0]->inWorld);
    EXPECT_TRUE(row->items[3]->collected);
    EXPECT_FLOAT_EQ(row->items[3]->scale.x, 0.025f);
    EXPECT_TRUE(row->HasItem("LENS"));

    // The row's middle lies straight ahead, 15 in front and 7 below the eye.
    scene.camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    scene.camera3D.UpdateView();
    row->UpdateMatrix();
    const glm::vec3 middle(row->modelMatrix * glm::vec4(4.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(middle.x, 0.0f, 1e-4f);
    EXPECT_NEAR(middle.y, -7.0f, 1e-4f);
    EXPECT_NEAR(middle.z, 15.0f, 1e-4f);

    // The items a refresh takes out leave the scene's lights with them.
    const size_t lights = scene.pointLights.size();
    EXPECT_EQ(lights, 3u);
    GameIO::GetInstance()->SetInt("INVENTORY_GEMS", 1, false);
    row->Refresh();
    EXPECT_EQ(row->items.size(), 3u);
    EXPECT_EQ(scene.pointLights.size(), 1u);

    Inventory* hub = MakeRow(true);
    EXPECT_EQ(Types(*hub), (std::vector<std::string>{"LENS/lens"}));
}

// A count is the max of what was and 0, plus one; the item's kind names it.
TEST_F(InventoryTest, AddingCountsEachKnownKindAndShowsEveryItem) {
    Inventory* row = MakeRow();
    struct Case {
        Pickup* item;
        const char* key;  // null: not counted
    } cases[] = {
        {new GemPickup(1.0f, false), "INVENTORY_GEMS"},
        {new GearPickup(1, "gearLarge"), "INVENTORY_LARGE_COGS"},
        {new GearPickup(2, "cube"), nullptr},
        {new LightbulbPickup(), "INVENTORY_LIGHTBULBS"},
        {new LensPickup(3), "INVENTORY_LENSES"},
    };
    GameIO::GetInstance()->SetInt("INVENTORY_LARGE_COGS", -4, false);
    for (const Case& c : cases) {
        row->AddItem(0.5f, c.item);
        if (c.key) {
            EXPECT_EQ(GameIO::GetInstance()->GetInt(c.key), 1) << c.key;
        }
        EXPECT_FALSE(c.item->inWorld);
        EXPECT_EQ(c.item->position, glm::vec3(0.0f, -5.0f, 0.0f));
    }
    EXPECT_EQ(row->items.size(), 5u);
    Advance(2.0f);
    EXPECT_NEAR(row->items[2]->position.x, 4.0f, 1e-4f);
    EXPECT_NEAR(row->items[2]->position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(row->items[2]->scale.z, 0.5f, 1e-4f);
    // A refresh drops what no count keeps.
    row->Refresh();
    EXPECT_EQ(row->items.size(), 4u);
}

// The gem key and the count go in one write, at the inventory; the two
// warped ice worlds share one gem, so both their keys are written there.
TEST_F(InventoryTest, AGemWritesItsWorldKeyWhenTheRowTakesIt) {
    Inventory* row = MakeRow();
    struct Case {
        const char* gemKey;
        std::vector<const char*> written;
    } cases[] = {
        {"FOREST_GEMS", {"FOREST_GEMS"}},
        {"ICE_WARP_7_GEMS", {"ICE_WARP_6_GEMS", "ICE_WARP_7_GEMS"}},
        {"", {}},
    };
    int gems = 0;
    for (const Case& c : cases) {
        auto* gem = new GemPickup(1.0f, false);
        gem->gemKey = c.gemKey;
        row->AddItem(0.5f, gem);
        EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), ++gems);
        for (const char* key : c.written) EXPECT_TRUE(GameIO::GetInstance()->GetBool(key)) << key;
    }
    EXPECT_NE(ReadWholeFile(GameIO::GetInstance()->GetFilePath()).find("ICE_WARP_6_GEMS true"), std::string::npos);
}

// Spent, the count drops by one, unclamped; the target owns the item.
TEST_F(InventoryTest, UsingAnItemUncountsItAndGivesItToTheTarget) {
    Counts({{"INVENTORY_SMALL_COGS", 1}, {"INVENTORY_GEMS", 1}});
    Inventory* row = MakeRow();
    DoorLock lock(1);
    Pickup* gem = row->items[0];
    row->UseItem(0, &lock);
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 0);
    EXPECT_EQ(gem->parent, &lock);
    EXPECT_TRUE(gem->held);
    EXPECT_EQ(row->items.size(), 1u);
    EXPECT_EQ(row->slots.size(), 1u);
    GameIO::GetInstance()->Erase();
    auto* extra = new GearPickup(-1, "gearSmall");
    row->items.push_back(extra);
    row->AddChild(extra);
    row->UseItem(1, nullptr);
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_SMALL_COGS"), -2);
}

// A hovered item, pressed and held over a target, is given to it once the
// target's colour comes back; a target that refuses only changes the
// cursor, and the released item glides back a tenth of the way per frame.
TEST_F(InventoryTest, ADragDropsOnATargetThatTakesTheItemAndOtherwiseGlidesBack) {
    Counts({{"INVENTORY_GEMS", 1}});
    Inventory* row = MakeRow();
    auto* lock = new DoorLock(1);
    scene.AddEntity3D(lock);
    room.usables = {lock};
    Pickup* gem = row->items[0];
    for (bool accepts : {false, true}) {
        lock->enabled = accepts;
        CursorRequest = CURSOR_ARROW;
        scene.pickedColors = {gem->pickingColor};
        Frame(*row, false, false);  // under the cursor
        Frame(*row, true, false);   // pressed
        EXPECT_TRUE(row->hovering);
        EXPECT_EQ(row->hoveredIndex, 0);
        Frame(*row, true, true);  // held: the item leaves the row's frame
        EXPECT_FALSE(gem->inheritParentTransform);
        EXPECT_GT(room.spread, 0.0f);
        row->dropColor = lock->pickingColor;  // what the read-back would give
        Frame(*row, true, true);
        if (!accepts) {
            EXPECT_EQ(CursorRequest, CURSOR_NO);
            EXPECT_EQ(row->items.size(), 1u);
            InputState::GetInstance()->inputMode = 2;
            CursorHint = 0;
            Frame(*row, true, true);
            EXPECT_EQ(CursorHint, 3);
            InputState::GetInstance()->inputMode = 0;
            scene.pickedColors.clear();
            Frame(*row, false, true);  // released
            EXPECT_TRUE(gem->inheritParentTransform);
            const glm::vec3 from = gem->position;
            Frame(*row, false, false);
            EXPECT_NEAR(gem->position.x, from.x + 0.1f * (0.0f - from.x), 1e-4f);
            EXPECT_NEAR(gem->position.z, from.z + 0.1f * (0.0f - from.z), 1e-4f);
        } else {
            EXPECT_TRUE(row->items.empty());
            EXPECT_EQ(gem->parent, lock);
            EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 0);
        }
    }
}

// The row can shrink under a drag (a refresh while an item is held): the
// drag ends instead of reading past the row's end.
TEST_F(InventoryTest, ARowThatShrankUnderADragEndsIt) {
    Counts({{"INVENTORY_GEMS", 4}});
    Inventory* row = MakeRow();
    scene.pickedColors = {row->items[3]->pickingColor};
    Frame(*row, false, false);
    ASSERT_EQ(row->hoveredIndex, 3);
    GameIO::GetInstance()->SetInt("INVENTORY_GEMS", 1, false);
    row->Refresh();
    row->hovering = true;
    row->hoveredIndex = 3;
    Frame(*row, true, true);
    EXPECT_FALSE(row->hovering);
    EXPECT_EQ(row->hoveredIndex, -1);
}

// The shelf open or the camera turning to the deck ends hovering at once.
TEST_F(InventoryTest, ABusyRoomStateStopsHoveringAndDragging) {
    Counts({{"INVENTORY_GEMS", 1}});
    Inventory* row = MakeRow();
    scene.pickedColors = {row->items[0]->pickingColor};
    Frame(*row, false, false);
    Frame(*row, true, false);
    ASSERT_TRUE(row->hovering);
    room.shelfOpen = true;
    Frame(*row, true, true);
    EXPECT_FALSE(row->hovering);
    EXPECT_TRUE(row->items[0]->inheritParentTransform);
}

// Damaged counts: the row shows none of an absent, negative or non-integer
// count (the last two logged) and at most its cap of a huge one, whose
// count stays; adding at the largest count keeps it there.
TEST_F(InventoryTest, DamagedCountsAreLoggedAndNothingIsLost) {
    GameIO* io = GameIO::GetInstance();
    io->SetInt("INVENTORY_GEMS", -7, false);
    io->SetFloat("INVENTORY_SMALL_COGS", 2.5f, false);
    io->SetString("INVENTORY_MEDIUM_COGS", "many", false);
    io->SetInt("INVENTORY_LARGE_COGS", 1000000000, false);
    Inventory* row = MakeRow();
    EXPECT_EQ(row->items.size(), static_cast<size_t>(Inventory::kMaxShownPerKind));
    EXPECT_EQ(io->GetInt("INVENTORY_LARGE_COGS"), 1000000000);
    for (const char* text : {"\"INVENTORY_GEMS\" is -7", "\"INVENTORY_SMALL_COGS\" is not a whole number",
                             "\"INVENTORY_MEDIUM_COGS\" is not a whole number", "holds 1000000000 of"})
        EXPECT_NE(log.Text().find(text), std::string::npos) << text << "\n" << log.Text();

    row->AddItem(0.5f, new GemPickup(1.0f, false));
    EXPECT_EQ(io->GetInt("INVENTORY_GEMS"), 1);
    io->SetInt("INVENTORY_LENSES", INT_MAX, false);
    row->AddItem(0.35f, new LensPickup(1));
    EXPECT_EQ(io->GetInt("INVENTORY_LENSES"), INT_MAX);
}

}  // namespace
