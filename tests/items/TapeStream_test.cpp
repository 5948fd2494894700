// The final scene's tape ribbon: forty particles pinned from its origin to
// (0, -5, 1), hidden until switched on, kicked up once per activation, the
// near twenty waving, and finite however long it runs.
#include <gtest/gtest.h>

#include <cmath>

#include "items/TapeStream.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class TapeStreamTest : public ::testing::Test {
protected:
    RecordingGL gl;
    LogCapture log;
};

TEST_F(TapeStreamTest, ItHangsGatheredAndPinnedUntilSwitchedOn) {
    TapeStream stream;
    ASSERT_EQ(stream.particles.size(), 40u);
    EXPECT_EQ(stream.particles.front()->position, glm::vec3(0.0f));
    EXPECT_EQ(stream.particles.back()->position, glm::vec3(0.0f, -5.0f, 1.0f));
    EXPECT_EQ(stream.particles.back()->previousPosition, glm::vec3(0.0f));
    for (size_t i = 1; i + 1 < stream.particles.size(); ++i) {
        EXPECT_EQ(stream.particles[i]->position, glm::vec3(0.0f));
        EXPECT_EQ(stream.particles[i]->previousPosition, glm::vec3(0.0f));
    }
    EXPECT_EQ(stream.material.color.r, 0.0f);
    EXPECT_FLOAT_EQ(stream.gravityMagnitude, 0.4f);
    stream.Update(1.0f / 60.0f);
    EXPECT_FALSE(stream.visible);
    EXPECT_FALSE(stream.kicked);
}

// The accelerations one active frame leaves for the next step: the kick on
// the first frame only, and waves on particles 0 to 19 alone.
TEST_F(TapeStreamTest, OnlyTheNearTwentyWaveAndTheKickComesOncePerActivation) {
    TapeStream stream;
    stream.SetActive(true);
    const float dt = 1.0f / 60.0f;
    stream.Update(dt);
    EXPECT_TRUE(stream.visible);
    EXPECT_TRUE(stream.kicked);
    const float phase = 17.0f * dt;
    for (size_t i = 0; i < stream.particles.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 a = stream.particles[i]->acceleration;
        if (i >= 20) {
            EXPECT_EQ(a, glm::vec3(0.0f));
            continue;
        }
        const float s = std::sin(5.0f * static_cast<float>(i) + phase);
        EXPECT_FLOAT_EQ(a.x, -0.01f);
        EXPECT_FLOAT_EQ(a.z, 0.1f * s);
        EXPECT_NEAR(a.y, 0.02f + std::fabs(0.03f * s), 1e-6f);
    }
    stream.Update(dt);
    const float s0 = std::sin(2.0f * phase);
    EXPECT_NEAR(stream.particles[0]->acceleration.y, std::fabs(0.03f * s0), 1e-6f);  // no second kick

    stream.SetActive(false);
    stream.Update(dt);
    EXPECT_FALSE(stream.visible);
    EXPECT_FALSE(stream.kicked);
    stream.SetActive(true);
    stream.Update(dt);
    EXPECT_NEAR(stream.particles[0]->acceleration.y, 0.02f + std::fabs(0.03f * std::sin(3.0f * phase)), 1e-6f);
}

TEST_F(TapeStreamTest, AThousandFramesStayFinite) {
    TapeStream stream;
    stream.SetActive(true);
    for (int f = 0; f < 1000; ++f) stream.Update(f % 100 == 0 ? 0.5f : 1.0f / 60.0f);
    for (const RopeParticle* p : stream.particles) {
        ASSERT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z));
    }
    EXPECT_EQ(stream.particles.front()->position, glm::vec3(0.0f));
    EXPECT_EQ(stream.particles.back()->position, glm::vec3(0.0f, -5.0f, 1.0f));
}

}  // namespace
