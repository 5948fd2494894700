// The proto gem wakes once: it starts to breathe and over ten seconds turns
// a translucent green; a second call changes nothing.
#include <gtest/gtest.h>

#include "app/Tween.h"
#include "effects/ProtoGem.h"
#include "render/ResourceManager.h"
#include "scene/ParticleTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class ProtoGemTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
    LogCapture log;
    TweenClockSync clock;
};

TEST_F(ProtoGemTest, ItWakesOnceAndIsGreenAfterTenSeconds) {
    ProtoGem gem(glm::vec3(0.2f, 0.5f, 0.1f));
    EXPECT_EQ(gem.wantedModelName, "rockChunk0");
    EXPECT_FALSE(gem.IsActivated());
    EXPECT_FALSE(gem.material.waveEnabled);

    gem.Activate();
    EXPECT_TRUE(gem.IsActivated());
    EXPECT_TRUE(gem.material.waveEnabled);
    EXPECT_EQ(gem.breathingMultiplier, 0.0f);
    EXPECT_FLOAT_EQ(gem.breathingDivisor, 0.1f);
    AdvanceTweenClock(5.0);
    const Color halfway = gem.material.color;
    EXPECT_GT(halfway.r, 0.3f);  // white going green: red and blue fall
    EXPECT_LT(halfway.r, 0.7f);
    gem.material.color.r = 0.9f;  // a second call neither restarts nor resets
    gem.Activate();
    EXPECT_EQ(gem.material.color.r, 0.9f);
    AdvanceTweenClock(5.01);
    EXPECT_NEAR(gem.material.color.r, 0.0f, 1e-4f);
    EXPECT_NEAR(gem.material.color.g, 1.0f, 1e-4f);
    EXPECT_NEAR(gem.material.color.b, 0.0f, 1e-4f);
    EXPECT_NEAR(gem.material.color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(gem.breathingMultiplier, 0.2f, 1e-5f);
    EXPECT_TRUE(gem.material.waveEnabled);
}

}  // namespace
