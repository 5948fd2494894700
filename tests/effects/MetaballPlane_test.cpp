// The metaball plane without a window: where its balls start, how they
// rise, sway and start again, their radii, and the place and size that the
// window's width forces on the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Random.h"
#include "effects/MetaballPlane.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

int g_counter = 0;
int Counting() { return g_counter++; }

class MetaballPlaneTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetRandomSource(nullptr);
        WindowWidth = savedWidth;
        ResourceManager::GetInstance()->Release();
    }

    int savedWidth = WindowWidth;
    RecordingGL gl;
    LogCapture log;
};

// 48 balls, width div 48 apart from x 0, each at a height drawn before its
// speed; all of size 32.
TEST_F(MetaballPlaneTest, BallsStartInARowAcrossTheLeftOfThePlane) {
    const struct {
        int width, height;
        float step;
    } rows[] = {{128, 128, 2.0f}, {256, 256, 5.0f}, {47, 10, 0.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.width);
        SetRandomSource(&Counting);
        g_counter = 0;
        MetaballPlane plane(r.width, r.height);
        g_counter = 0;
        const float firstHeight = static_cast<float>(r.height) * RandomFloat(0.0f, 2.0f);
        const float firstSpeed = RandomFloat(20.0f, 40.0f);
        ASSERT_EQ(plane.balls.size(), 48u);
        EXPECT_FLOAT_EQ(plane.balls[0].y, firstHeight);
        EXPECT_FLOAT_EQ(plane.balls[0].speed, firstSpeed);
        for (size_t i = 0; i < plane.balls.size(); ++i) {
            const MetaballPlane::Ball& b = plane.balls[i];
            EXPECT_EQ(b.x, r.step * static_cast<float>(i));
            EXPECT_GE(b.y, 0.0f);
            EXPECT_LT(b.y, 2.0f * static_cast<float>(r.height));
            EXPECT_GE(b.speed, 20.0f);
            EXPECT_LT(b.speed, 40.0f);
            EXPECT_EQ(b.size, 32.0f);
        }
        EXPECT_EQ(plane.balls.back().x, r.step * 47.0f) << "94 for the 128-wide plane";
    }
}

// A ball rises by half its speed a second and sways by a sine of the
// plane's clock; it starts again at the bottom, at a random x within the
// plane and a new speed, only once it is above the top (y below 0).
TEST_F(MetaballPlaneTest, BallsRiseSwayAndStartAgainPastTheTop) {
    MetaballPlane plane(128, 128);
    plane.balls[0] = {10.0f, 100.0f, 32.0f, 20.0f};
    plane.balls[1] = {10.0f, 5.0f, 32.0f, 20.0f};   // reaches 0 exactly
    plane.balls[2] = {10.0f, 4.0f, 32.0f, 20.0f};   // passes the top
    plane.UpdateBalls(0.5f);
    const float time = 0.5f * 0.25f;
    EXPECT_FLOAT_EQ(plane.balls[0].y, 95.0f);
    EXPECT_FLOAT_EQ(plane.balls[0].x, 10.0f + std::sin(time * 6.0f) * 0.5f * 15.0f);
    EXPECT_FLOAT_EQ(plane.balls[1].y, 0.0f) << "exactly 0 is still on the plane";
    EXPECT_FLOAT_EQ(plane.balls[1].x, 10.0f + std::sin(time * 6.0f + 1.0f) * 0.5f * 15.0f);
    EXPECT_FLOAT_EQ(plane.balls[2].y, 256.0f);
    EXPECT_GE(plane.balls[2].x, 0.0f);
    EXPECT_LE(plane.balls[2].x, 128.0f);
    EXPECT_EQ(plane.balls[2].x, std::floor(plane.balls[2].x)) << "a whole x";
    EXPECT_GE(plane.balls[2].speed, 20.0f);
    EXPECT_LT(plane.balls[2].speed, 40.0f);
    EXPECT_EQ(plane.balls[2].size, 32.0f);

    // Many updates: every ball stays on the plane.
    for (int i = 0; i < 2000; ++i) plane.UpdateBalls(0.05f);
    for (const MetaballPlane::Ball& b : plane.balls) {
        EXPECT_GE(b.y, 0.0f);
        EXPECT_LE(b.y, 256.0f);
    }
}

// Radii: 2 x 32 x (1 - |y - height| / height).
TEST_F(MetaballPlaneTest, RadiusPeaksAtMidHeight) {
    MetaballPlane plane(128, 128);
    const struct {
        float y, radius;
    } rows[] = {{0.0f, 0.0f}, {64.0f, 32.0f}, {128.0f, 64.0f}, {192.0f, 32.0f}, {256.0f, 0.0f}};
    for (const auto& r : rows) {
        MetaballPlane::Ball ball{0.0f, r.y, 32.0f, 30.0f};
        EXPECT_FLOAT_EQ(plane.BallRadius(ball), r.radius) << r.y;
    }
}

// The update forces position (0, 100 k, 0) and scale (12, 5, 12) x k x the
// scale factor, k = window width / 1280, whatever they were.
TEST_F(MetaballPlaneTest, WindowWidthForcesPlaceAndSize) {
    const struct {
        int window;
        float scaleFactor;
        glm::vec3 position, scale;
    } rows[] = {{1280, 1.0f, {0, 100, 0}, {12, 5, 12}},
                {1920, 1.0f, {0, 150, 0}, {18, 7.5f, 18}},
                {1920, 2.0f, {0, 150, 0}, {36, 15, 36}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.window);
        WindowWidth = r.window;
        MetaballPlane plane(128, 128);
        plane.scaleFactor = r.scaleFactor;
        plane.SetPosition(5, 5, 5);
        plane.SetScale(3, 3, 3);
        plane.Update(0.016f);
        EXPECT_EQ(plane.position, r.position);
        EXPECT_EQ(plane.scale, r.scale);
    }
    MetaballPlane plane(128, 128);
    EXPECT_EQ(plane.GetThreshold(), 1.0f);
    EXPECT_TRUE(plane.drawnInPickingPass);
    EXPECT_FALSE(plane.fogEnabled);
    EXPECT_TRUE(plane.material.unlit);
}

}  // namespace
