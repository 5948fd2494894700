// The spiral tower's pulsar section: sixteen pulsars in two rings, the last
// six with spot lights, and scan-band greebles.
#include <gtest/gtest.h>

#include <cmath>

#include "app/EnumDefinitions.h"
#include "effects/PulsarSpiralSection.h"
#include "effects/ScanObject.h"
#include "effects/SpiralPulsar.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const float kPi = 3.14159265f;

class PulsarSpiralSectionTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(PulsarSpiralSectionTest, SixteenPulsarsTheLastSixWithSpotLights) {
    PulsarSpiralSection section;
    EXPECT_EQ(section.wantedModelName, "spiral_section2");
    EXPECT_FLOAT_EQ(section.scale.y, 1.25f);
    ASSERT_EQ(section.pulsars.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(section.pulsars[i]->parent, &section);
        EXPECT_EQ(section.pulsars[i]->spotLight != nullptr, i >= 10);
        EXPECT_EQ(section.pulsars[i]->pointLight != nullptr, i < 10);
    }
    // At each quarter direction at 151, 94 to either side of the radial
    // line (odd i to the positive side); the first ring (i < 8) at +130.8
    // leaning an eighth turn, the second at -130.8 leaning three eighths,
    // its directions counted on from a full turn.
    const struct {
        int i;
        glm::vec3 position;
        glm::vec3 rotation;
    } rows[] = {
        {0, {151.0f, 130.8f, -94.0f}, {0.0f, 0.0f, -kPi / 4.0f}},
        {1, {151.0f, 130.8f, 94.0f}, {0.0f, 0.0f, -kPi / 4.0f}},
        {2, {94.0f, 130.8f, 151.0f}, {0.0f, -kPi / 2.0f, -kPi / 4.0f}},
        {5, {-151.0f, 130.8f, -94.0f}, {0.0f, -kPi, -kPi / 4.0f}},
        {7, {94.0f, 130.8f, -151.0f}, {0.0f, -1.5f * kPi, -kPi / 4.0f}},
        {8, {151.0f, -130.8f, -94.0f}, {0.0f, -2.0f * kPi, -0.75f * kPi}},
        {11, {-94.0f, -130.8f, 151.0f}, {0.0f, -2.5f * kPi, -0.75f * kPi}},
        {15, {94.0f, -130.8f, -151.0f}, {0.0f, -3.5f * kPi, -0.75f * kPi}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.i);
        const SpiralPulsar* pulsar = section.pulsars[static_cast<size_t>(row.i)];
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(pulsar->position[axis], row.position[axis], 1e-3f) << axis;
            EXPECT_NEAR(pulsar->rotation[axis], row.rotation[axis], 1e-4f) << axis;
        }
    }
}

TEST_F(PulsarSpiralSectionTest, ItsGreeblesScanWithTheSectionsSettings) {
    PulsarSpiralSection section;
    ASSERT_NE(section.greebles, nullptr);
    const ScanObject& greebles = *section.greebles;
    EXPECT_EQ(greebles.parent, &section);
    EXPECT_EQ(greebles.wantedModelName, "spiral_section2_greebles");
    EXPECT_FLOAT_EQ(greebles.material.color.r, 0.4f);
    EXPECT_FLOAT_EQ(greebles.speed, 6.6f);
    EXPECT_FLOAT_EQ(greebles.repeat, 20.7f);
    EXPECT_FLOAT_EQ(greebles.spread, 4.12f);
    EXPECT_FLOAT_EQ(greebles.falloff, 0.73f);
    EXPECT_FLOAT_EQ(greebles.sineSpeed, 0.418f);
    EXPECT_FLOAT_EQ(greebles.sineMagnitude, 1.14f);
    EXPECT_FLOAT_EQ(greebles.scanColor.g, 1.0f);
}

// Attached whole, the pulsars' lights reach the scene through the section;
// they leave with it.
TEST_F(PulsarSpiralSectionTest, ThePulsarsLightsFollowTheSection) {
    SceneManager scene;
    auto* section = new PulsarSpiralSection();
    scene.AddEntity3D(section);
    EXPECT_EQ(scene.pointLights.size(), 10u);
    EXPECT_EQ(scene.spotLights.size(), 6u);
    scene.Update(0.016f);
    scene.RemoveEntity3D(section);
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.spotLights.empty());
    delete section;
}

}  // namespace
