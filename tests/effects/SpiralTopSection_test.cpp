// The spiral tower's crown: its pillar, and greebles that scan exactly as
// the pulsar section's do.
#include <gtest/gtest.h>

#include "app/EnumDefinitions.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/ScanObject.h"
#include "effects/SpiralTopSection.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Builds a SpiralTopSection and reads its fields without updating or drawing it. The section
// carries two children in a fixed order, the pillar and then the greebles, and the greebles are
// also reachable through a pointer of their own. Their scan values are compared with those of a
// freshly built PulsarSpiralSection.
bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class SpiralTopSectionTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(SpiralTopSectionTest, APillarAndTheSameGreeblesAsThePulsarSection) {
    SpiralTopSection top;
    EXPECT_EQ(top.wantedModelName, "spiral_section3");
    EXPECT_FLOAT_EQ(top.scale.x, 1.25f);
    EXPECT_FLOAT_EQ(top.material.envStrength, 0.5f);
    // Stops the test on a wrong count, since the children are indexed below.
    ASSERT_EQ(top.children.size(), 2u);
    auto* pillar = dynamic_cast<Entity3D*>(top.children[0]);
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->wantedModelName, "cube");
    EXPECT_EQ(pillar->scale, glm::vec3(64.0f, 512.0f, 64.0f));
    EXPECT_EQ(pillar->position, glm::vec3(0.0f, 155.0f, 0.0f));
    EXPECT_FLOAT_EQ(pillar->material.color.g, 0.35f);
    EXPECT_FLOAT_EQ(pillar->material.envStrength, 1.0f);
    EXPECT_EQ(pillar->material.envMap, nullptr);

    // The same object under two names, not a second set of greebles.
    ASSERT_EQ(top.greebles, top.children[1]);
    EXPECT_EQ(top.greebles->wantedModelName, "spiral_section3_greebles");
    // Comparing with a live section instead of fixed numbers means that a change to one section
    // alone fails here.
    PulsarSpiralSection drum;
    const ScanObject& a = *top.greebles;
    const ScanObject& b = *drum.greebles;
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.repeat, b.repeat);
    EXPECT_EQ(a.spread, b.spread);
    EXPECT_EQ(a.falloff, b.falloff);
    EXPECT_EQ(a.sineSpeed, b.sineSpeed);
    EXPECT_EQ(a.sineMagnitude, b.sineMagnitude);
    EXPECT_TRUE(SameColour(a.scanColor, b.scanColor));
    EXPECT_TRUE(SameColour(a.material.color, b.material.color));
}

}  // namespace
