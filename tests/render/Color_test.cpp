// Whether a colour is there at all: red, green and blue all exactly 0,
// whatever the alpha.
#include <gtest/gtest.h>

#include "render/Color.h"

namespace {

TEST(ColorTest, AZeroVectorIgnoresAlphaAndNothingElse) {
    EXPECT_TRUE(IsZeroVector(Color(0, 0, 0, 1)));
    EXPECT_TRUE(IsZeroVector(Color(0, 0, 0, 0)));
    EXPECT_TRUE(IsZeroVector(Color(-0.0f, 0, 0, 0.5f)));
    EXPECT_FALSE(IsZeroVector(Color(0, 0, 0.001f, 0)));
    EXPECT_FALSE(IsZeroVector(Color(1e-30f, 0, 0, 1)));
    EXPECT_FALSE(IsZeroVector(Color(0, -0.5f, 0, 1)));
}

}  // namespace
