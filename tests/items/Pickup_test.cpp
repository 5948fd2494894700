// The shared hover of the pickups, what the usables accept, and the
// picking-colour comparison a drop is found by.
#include <gtest/gtest.h>

#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/LensPickup.h"
#include "items/UsableEntity.h"
#include "items/WrenchPickup.h"
#include "items/ItemsTestSupport.h"
#include "platform/TweakBar.h"
#include "puzzles/DoorIndicator.h"
#include "puzzles/DoorLock.h"

namespace {

using PickupTest = ItemsTest;

std::vector<std::string> barRefusals;
void CollectRefusal(const char* message) { barRefusals.emplace_back(message); }

// One frame of the hover: a tenth of the way toward 0.75 or 0.5 of the base
// scale, the outline with it, and the hand (mouse) or the pad's highlight.
TEST_F(PickupTest, TheHoverEasesTheScaleAndAsksForTheCursorOfTheInputMode) {
    struct Case {
        bool picked;
        int inputMode;
        float scale;
        int cursor, hint;
    } cases[] = {
        {true, 0, 0.05f + 0.1f * (0.075f - 0.05f), CURSOR_HAND, 0},
        {true, 2, 0.05f + 0.1f * (0.075f - 0.05f), CURSOR_ARROW, 1},
        {false, 0, 0.05f, CURSOR_ARROW, 0},
    };
    for (const Case& c : cases) {
        auto* gear = new GearPickup(1, "gearSmall");
        scene.AddEntity3D(gear);
        InputState::GetInstance()->inputMode = c.inputMode;
        CursorRequest = CURSOR_ARROW;
        CursorHint = 0;
        scene.pickedColors = c.picked ? std::vector<Color>{gear->pickingColor} : std::vector<Color>{};
        gear->Update(0.0f);
        EXPECT_FLOAT_EQ(gear->scale.x, c.scale) << c.picked << c.inputMode;
        EXPECT_EQ(gear->hovered, c.picked);
        EXPECT_EQ(gear->outlineOn, c.picked);
        EXPECT_EQ(CursorRequest, c.cursor);
        EXPECT_EQ(CursorHint, c.hint);
        scene.RemoveEntity3D(gear);
        delete gear;
    }
}

// Without a scene nothing is under the cursor; held, an item ignores the
// cursor and the click and keeps its size and turn.
TEST_F(PickupTest, AnItemWithoutASceneOrHeldNeverCollects) {
    GearPickup loose(1, "gearSmall");
    loose.SetScale(0.07f, 0.07f, 0.07f);
    scene.pickedColors = {loose.pickingColor};
    SetClick(true);
    loose.Update(0.1f);
    EXPECT_FALSE(loose.hovered);
    EXPECT_FLOAT_EQ(loose.scale.x, 0.07f + 0.1f * (0.05f - 0.07f));
    EXPECT_FALSE(loose.collected);

    auto* held = new GearPickup(2, "gearSmall");
    scene.AddEntity3D(held);
    held->held = true;
    const glm::vec3 rotation = held->rotation, size = held->scale;
    scene.pickedColors = {held->pickingColor};
    held->Update(0.1f);
    EXPECT_FALSE(held->collected);
    EXPECT_EQ(held->rotation, rotation);
    EXPECT_EQ(held->scale, size);
}

TEST(ColorMatchesTest, ComponentsAgreeOnceScaledTo255AndTruncated) {
    struct Case {
        float a, b;
        bool same;
    } cases[] = {{0.5f, 0.499f, true}, {0.5f, 0.502f, false}, {0.0f, 0.0039f, true}, {1.0f, 0.999f, false}};
    for (const Case& c : cases) {
        for (int channel = 0; channel < 4; ++channel) {
            Color x(0.2f, 0.4f, 0.6f, 1.0f), y = x;
            (&x.r)[channel] = c.a;
            (&y.r)[channel] = c.b;
            EXPECT_EQ(x.Matches(y), c.same) << c.a << " " << c.b << " channel " << channel;
        }
    }
}

// What each usable that exists takes, for the items that exist.
TEST_F(PickupTest, UsablesTakeOnlyTheItemsTheirStateAllows) {
    GemPickup gem(1.0f, false);
    GearPickup gear(1, "gearSmall");
    LensPickup lens(1);
    WrenchPickup wrench;
    UsableEntity plain;
    DoorLock open(1), disabled(2), unlocking(3);
    disabled.enabled = false;
    unlocking.state = EnumDefinitions::UNLOCKING;
    DoorIndicator indicator;
    struct Case {
        UsableEntity* usable;
        Entity3D* item;
        bool takes;
        const char* what;
    } cases[] = {
        {&plain, &gem, false, "base"},         {&open, &gem, true, "lock"},
        {&open, &gear, false, "lock, gear"},   {&open, &lens, false, "lock, lens"},
        {&disabled, &gem, false, "disabled"},  {&unlocking, &gem, false, "unlocking"},
        {&indicator, &gem, false, "indicator"}, {&open, &wrench, false, "lock, wrench"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.usable->CanUse(c.item), c.takes) << c.what;
    EXPECT_EQ(wrench.GetTypeName(), "WRENCH");
}

// The lock owns the gem it takes and holds it still.
TEST_F(PickupTest, ALockThatTakesAGemHoldsIt) {
    DoorLock lock(4);
    auto* gem = new GemPickup(1.0f, false);
    lock.Use(gem);
    EXPECT_TRUE(gem->held);
    EXPECT_EQ(gem->parent, &lock);
    EXPECT_EQ(lock.state, EnumDefinitions::UNLOCKING);
}

// The gem's and the lens's fields go on the debug bar as the bar accepts
// them: each with a value to point at and a definition it reads.
TEST_F(PickupTest, TheGemAndTheLensPutTheirFieldsOnATweakBar) {
    barRefusals.clear();
    TwHandleErrors(&CollectRefusal);
    TwBar* bar = TwNewBar("Items");
    ASSERT_NE(bar, nullptr);
    GemPickup gem(1.0f, false);
    LensPickup lens(1);
    gem.AddTweakBarVars(bar);
    lens.AddTweakBarVars(bar);
    EXPECT_TRUE(barRefusals.empty()) << barRefusals.front();
    EXPECT_EQ(TwDeleteBar(bar), 1);
    TwHandleErrors(nullptr);
}

}  // namespace
