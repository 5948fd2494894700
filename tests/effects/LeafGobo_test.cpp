// The leaf gobo's sway.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/LeafGobo.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class LeafGoboTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

// rotation = (0.1 cos(0.83 p), 0.1 sin(0.91 p) + pi, 0.05 cos(p)), p
// growing by a quarter per second; unlit and cut at 0.025.
TEST_F(LeafGoboTest, ItSwaysAboutAHalfTurn) {
    LeafGobo gobo;
    EXPECT_EQ(gobo.wantedModelName, "leafGobo");
    EXPECT_TRUE(gobo.material.unlit);
    EXPECT_FLOAT_EQ(gobo.material.alphaDiscardLimit, 0.025f);
    EXPECT_GE(gobo.phase, 0.0f);
    EXPECT_LT(gobo.phase, 6.2832f);
    gobo.phase = 1.0f;
    gobo.Update(4.0f);
    EXPECT_FLOAT_EQ(gobo.phase, 2.0f);
    EXPECT_NEAR(gobo.rotation.x, 0.1f * std::cos(1.66f), 1e-6f);
    EXPECT_NEAR(gobo.rotation.y, 0.1f * std::sin(1.82f) + 3.14159265f, 1e-6f);
    EXPECT_NEAR(gobo.rotation.z, 0.05f * std::cos(2.0f), 1e-6f);
}

}  // namespace
