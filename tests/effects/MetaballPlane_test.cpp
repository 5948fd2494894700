// The metaball plane without a window: where its balls start, how they
// rise, sway and start again, their radii, and the place and size that the
// window's width forces on the plane.
#include <gtest/gtest.h>

#include <algorithm>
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

// The bands a pixel sums: every ball that adds anything anywhere in a band
// is listed for it, in the balls' order, and the lists leave most balls
// out. Checked against every height a band holds, a twentieth of a unit
// apart, with the shader's own test of a ball's reach.
TEST(MetaballPlaneBands, EveryBallThatReachesABandIsListedInItsOrder) {
    for (int height : {128, 256}) {
        SCOPED_TRACE(height);
        std::vector<MetaballPlane::Ball> balls;
        std::vector<float> radii;
        for (int i = 0; i < MetaballPlane::kBallCount; ++i) {
            // Spread over the plane and just beyond it, a few of no size.
            const float y = std::fmod(37.0f * static_cast<float>(i) + 3.5f, 2.0f * height + 40.0f) - 20.0f;
            balls.push_back({0.0f, y, 32.0f, 30.0f});
            radii.push_back(i % 7 == 3 ? 0.0f : std::fmod(13.0f * static_cast<float>(i), 64.0f));
        }
        std::vector<int> starts, listed;
        ASSERT_TRUE(MetaballPlane::ListBands(balls, radii, static_cast<float>(height), starts, listed));
        ASSERT_EQ(starts.size(), static_cast<size_t>(MetaballPlane::kBands + 1));
        EXPECT_EQ(starts.front(), 0);
        EXPECT_EQ(starts.back(), static_cast<int>(listed.size()));
        EXPECT_LT(listed.size(), static_cast<size_t>(MetaballPlane::kBallCount * 4)) << "most balls left out";
        const float band = 2.0f * height / MetaballPlane::kBands;
        for (int b = 0; b < MetaballPlane::kBands; ++b) {
            const std::vector<int> own(listed.begin() + starts[b], listed.begin() + starts[b + 1]);
            for (size_t j = 1; j < own.size(); ++j) EXPECT_LT(own[j - 1], own[j]) << "band " << b;
            const bool last = b == MetaballPlane::kBands - 1;
            const float top = b == 0 ? -60.0f : band * b, bottom = last ? 2.0f * height + 60.0f : band * (b + 1);
            for (int i = 0; i < MetaballPlane::kBallCount; ++i) {
                const float reach = 0.3f * radii[i];
                bool adds = false;
                for (float y = top; y <= bottom && !adds && reach > 0.0f; y += 0.05f)
                    adds = 1.0f - (y - balls[i].y) * (y - balls[i].y) / (reach * reach) > 0.0f;
                const bool inBand = std::find(own.begin(), own.end(), i) != own.end();
                if (adds) {
                    EXPECT_TRUE(inBand) << "ball " << i << " left out of band " << b;
                }
                if (reach <= 0.0f) {
                    EXPECT_FALSE(inBand) << "ball " << i << " has no size";
                }
            }
        }
    }
}

// Where bands cannot tell, the shader sums every ball.
TEST(MetaballPlaneBands, ABallOrPlaneThatIsNotANumberOrTooManyListingsMakeNoBands) {
    std::vector<MetaballPlane::Ball> balls(MetaballPlane::kBallCount, MetaballPlane::Ball{0.0f, 64.0f, 32.0f, 30.0f});
    std::vector<float> radii(balls.size(), 64.0f);
    std::vector<int> starts, listed;
    EXPECT_TRUE(MetaballPlane::ListBands(balls, radii, 128.0f, starts, listed));
    balls[5].y = std::nanf("");
    EXPECT_FALSE(MetaballPlane::ListBands(balls, radii, 128.0f, starts, listed));
    balls[5].y = 64.0f;
    radii[7] = INFINITY;
    EXPECT_FALSE(MetaballPlane::ListBands(balls, radii, 128.0f, starts, listed));
    radii[7] = 64.0f;
    EXPECT_FALSE(MetaballPlane::ListBands(balls, radii, std::nanf(""), starts, listed));
    EXPECT_FALSE(MetaballPlane::ListBands(balls, radii, 0.0f, starts, listed));
    // A plane one unit high: every ball on it reaches every band.
    for (MetaballPlane::Ball& ball : balls) ball.y = 1.0f;
    EXPECT_FALSE(MetaballPlane::ListBands(balls, radii, 1.0f, starts, listed));
}

}  // namespace
