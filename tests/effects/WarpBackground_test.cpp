// The backdrop's colour transitions, without a window.
#include <gtest/gtest.h>

#include "effects/WarpBackground.h"

namespace {

TEST(WarpBackgroundTest, IdleBackdropShowsItsFirstColours) {
    WarpBackground backdrop;
    backdrop.Update(0.016f);
    EXPECT_FLOAT_EQ(backdrop.magnitude, 4.0f);
    EXPECT_FLOAT_EQ(backdrop.colorA.g, 0.25f);
    EXPECT_FLOAT_EQ(backdrop.colorB.g, 167.0f / 255.0f);
}

TEST(WarpBackgroundTest, ATransitionSweepsFromMinusOneToFourAndMayOvershootOnce) {
    WarpBackground backdrop;
    backdrop.SetColor(2.0f, Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(backdrop.magnitude, -1.0f);
    EXPECT_FLOAT_EQ(backdrop.colorB.r, 1.0f) << "the old target is the colour being left";
    backdrop.Update(1.0f);
    EXPECT_FLOAT_EQ(backdrop.magnitude, 1.5f);
    backdrop.Update(0.9f);
    // The sweep covers 5 units in 2 seconds, 2.5 a second: 0.9 s takes 1.5 to 3.75, and 0.2 s more
    // takes it to 4.25. Only the next update brings it back to 4.
    backdrop.Update(0.2f);
    EXPECT_NEAR(backdrop.magnitude, 4.25f, 1e-5f);
    backdrop.Update(0.1f);
    EXPECT_FLOAT_EQ(backdrop.magnitude, 4.0f);

    backdrop.SetColor(2.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    backdrop.Update(0.5f);
    // This call comes a quarter of the way through, at magnitude 0.25, yet colorB becomes the full
    // green target and not a blend of blue and green.
    backdrop.SetColor(2.0f, Color(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(backdrop.colorB.g, 1.0f) << "an interrupted transition's target is left";
    EXPECT_FLOAT_EQ(backdrop.colorB.r, 0.0f);
}

}  // namespace
