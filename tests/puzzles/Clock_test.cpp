// The clock: two black hands before its face, which keep the time they were
// built with; given a rate the short hand goes round 24 times slower.
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.h"
#include "puzzles/Clock.h"

namespace {

using ClockTest = ItemsTest;

TEST_F(ClockTest, TheHandsStandStillUnlessARateTurnsThem) {
    Clock clock;
    ASSERT_EQ(clock.children.size(), 2u);
    EXPECT_EQ(clock.children[0], clock.shortHand);
    EXPECT_EQ(clock.children[1], clock.longHand);
    EXPECT_GT(clock.longHand->scale.y, clock.shortHand->scale.y);
    EXPECT_NE(clock.model, nullptr) << "the face ships";
    for (int frame = 0; frame < 600; ++frame) clock.Update(0.1f);
    EXPECT_EQ(clock.longHand->rotation.z, 0.0f);
    EXPECT_EQ(clock.shortHand->rotation.z, 0.0f);

    clock.rate = 2.4f;
    for (int frame = 0; frame < 10; ++frame) clock.Update(0.1f);
    EXPECT_NEAR(clock.longHand->rotation.z, -2.4f, 1e-5f);  // clockwise, seen from the front
    EXPECT_NEAR(clock.shortHand->rotation.z, -0.1f, 1e-6f);
}

}  // namespace
