// The hover test of interactive entities against the scene's picked colours
// and the process-wide hover claim.
#include <gtest/gtest.h>

#include "scene/InteractiveEntity.h"
#include "scene/SceneManager.h"

namespace {

// hoverClaimed is static and outlives each test, so both ends of a test clear it; a claim left
// behind would block the first entity of the next one.
class InteractiveEntityTest : public ::testing::Test {
protected:
    void SetUp() override { InteractiveEntity::hoverClaimed = false; }
    void TearDown() override { InteractiveEntity::hoverClaimed = false; }
    SceneManager scene;
};

TEST_F(InteractiveEntityTest, TheFirstHoveredEntityHoldsTheClaimUntilItIsCleared) {
    InteractiveEntity first, second;
    first.scene = &scene;
    second.scene = &scene;
    // Both colours count as picked at once, so the claim alone decides which entity is hovered.
    scene.pickedColors = {first.pickingColor, second.pickingColor};

    first.Update(0.016f);
    EXPECT_TRUE(first.hovered);
    EXPECT_TRUE(InteractiveEntity::hoverClaimed);
    second.Update(0.016f);
    EXPECT_FALSE(second.hovered) << "blocked by the claim, though under the cursor";
    first.Update(0.016f);
    EXPECT_TRUE(first.hovered) << "the claim does not block its holder";

    // Clearing the flag by hand is enough to let second in, though first.hovered is still true.
    InteractiveEntity::hoverClaimed = false;
    second.Update(0.016f);
    EXPECT_TRUE(second.hovered);
}

TEST_F(InteractiveEntityTest, HoverFollowsThePickedColoursAndNeedsAScene) {
    InteractiveEntity entity;
    entity.Update(0.016f);
    EXPECT_FALSE(entity.hovered) << "no scene: nothing to ask";

    entity.scene = &scene;
    scene.pickedColors = {entity.pickingColor};
    entity.Update(0.016f);
    EXPECT_TRUE(entity.hovered);

    // The entity stays attached to its scene, so the emptied list is what ends the hover.
    scene.pickedColors.clear();
    entity.Update(0.016f);
    EXPECT_FALSE(entity.hovered);
}

}  // namespace
