// A free piece of the spiral tower's debris turns about y at its speed, and
// stays a finite angle whatever the speed or the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/RotatingDebris.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class RotatingDebrisTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(RotatingDebrisTest, ItTurnsAboutYAtItsSpeed) {
    const struct {
        float speed;
        float dt;
        int frames;
    } rows[] = {{1.0f, 0.5f, 3}, {0.3f, 0.016f, 100}, {-2.0f, 0.25f, 4}, {0.0f, 1.0f, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.speed);
        RotatingDebris debris(row.speed);
        EXPECT_EQ(debris.wantedModelName, "spiral_debris");
        for (int i = 0; i < row.frames; ++i) debris.Update(row.dt);
        EXPECT_NEAR(debris.rotation.y, row.speed * row.dt * row.frames, 1e-4f);
        EXPECT_FLOAT_EQ(debris.rotation.x, 0.0f);
        EXPECT_FLOAT_EQ(debris.rotation.z, 0.0f);
    }
}

// Speed x dt beyond a float, or a long run, still leaves a finite angle.
TEST_F(RotatingDebrisTest, ItsAngleStaysFinite) {
    for (float speed : {3.0e38f, -3.0e38f, 1000.0f}) {
        RotatingDebris debris(speed);
        for (int i = 0; i < 100; ++i) debris.Update(10.0f);
        EXPECT_TRUE(std::isfinite(debris.rotation.y)) << speed;
        EXPECT_LT(std::fabs(debris.rotation.y), 700.0f) << speed;
    }
}

}  // namespace
