// The spinning cliff: its own model, colour and size, turning about y at
// its speed and only about y.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/SpinCliff.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class SpinCliffTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(SpinCliffTest, ItTurnsAboutYAtItsSpeed) {
    {
        SpinCliff cliff;
        EXPECT_EQ(cliff.wantedModelName, "cliff");
        EXPECT_TRUE(SameColour(cliff.material.color, Color(0.386f, 0.337f, 0.306f, 1.0f)));
        EXPECT_EQ(cliff.scale, glm::vec3(0.25f, 0.125f, 0.25f));
        EXPECT_EQ(cliff.speed, 1.0f);
    }
    const struct {
        float speed, dt;
        int frames;
    } rows[] = {{1.0f, 0.5f, 3}, {0.15f, 0.016f, 100}, {-2.0f, 0.25f, 4}, {0.0f, 1.0f, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        SpinCliff cliff;
        cliff.speed = row.speed;
        for (int i = 0; i < row.frames; ++i) cliff.Update(row.dt);
        EXPECT_NEAR(cliff.rotation.y, row.speed * row.dt * row.frames, 1e-4f);
        EXPECT_EQ(cliff.rotation.x, 0.0f);
        EXPECT_EQ(cliff.rotation.z, 0.0f);
    }
}

// A frame that is no number does not turn it; no speed or run makes its
// angle other than finite.
TEST_F(SpinCliffTest, ItsAngleStaysFinite) {
    SpinCliff cliff;
    cliff.Update(0.5f);
    cliff.Update(std::nanf(""));
    EXPECT_FLOAT_EQ(cliff.rotation.y, 0.5f);
    for (float speed : {3.0e38f, -3.0e38f, 1000.0f}) {
        cliff.speed = speed;
        for (int i = 0; i < 100; ++i) cliff.Update(10.0f);
        EXPECT_TRUE(std::isfinite(cliff.rotation.y)) << speed;
        EXPECT_LT(std::fabs(cliff.rotation.y), 700.0f) << speed;
    }
}

}  // namespace
