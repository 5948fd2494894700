// A pulsar of the spiral tower: its core floats and glows with its light,
// never darker than 0.2; its light sits at the core and reaches by its own
// and its parent's scale; a spot or a point light goes to the scene's list
// of its kind while the pulsar is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/EnumDefinitions.h"
#include "effects/SpiralPulsar.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Checks a SpiralPulsar through its parts: a body, a floating core, a spinning flange and one
// light, which is either a point or a spot. Update moves the core and the flange, takes the core's
// grey from the light and sets the light's radius from the scales. PlaceLight is a separate step
// that reads the core's world place, so the matrices have to be current before it. Adding the
// pulsar to a scene or removing it also adds or removes its light.
bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class SpiralPulsarTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    // The recorder is a member and outlives this call, so what the singletons release is still
    // recorded.
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(SpiralPulsarTest, ItsLightIsAPointOrASpotPulsingSlowly) {
    SpiralPulsar point(false);
    ASSERT_NE(point.pointLight, nullptr);
    EXPECT_EQ(point.spotLight, nullptr);
    EXPECT_FLOAT_EQ(point.pointLight->intensity, 2.0f);
    EXPECT_FLOAT_EQ(point.pointLight->radius, 80.0f);
    // The cast gives null for any other kind of intensity function, so this checks the type as
    // well as the presence.
    EXPECT_NE(dynamic_cast<LightIntensityFunc_PulseSlow*>(point.pointLight->intensityFunc), nullptr);

    SpiralPulsar spot(true);
    EXPECT_EQ(spot.pointLight, nullptr);
    ASSERT_NE(spot.spotLight, nullptr);
    EXPECT_EQ(spot.spotLight->direction, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(spot.spotLight->innerCutoff, 0.0f);
    EXPECT_FLOAT_EQ(spot.spotLight->outerCutoff, 3.1415f);
    EXPECT_NE(dynamic_cast<LightIntensityFunc_PulseSlow*>(spot.spotLight->intensityFunc), nullptr);

    EXPECT_EQ(point.body->wantedModelName, "spiral_pulsar");
    // The body carries the pulsar's own picking colour, so both show the same colour when picked.
    EXPECT_TRUE(SameColour(point.body->pickingColor, point.pickingColor));
    EXPECT_TRUE(point.core->material.unlit);
    EXPECT_FLOAT_EQ(point.flange->material.color.r, 0.0f);
    EXPECT_FLOAT_EQ(point.flange->material.envStrength, 1.0f);
}

// The core floats at 20.5 + 3 sin(clock) while the flange spins at 1 rad/s.
TEST_F(SpiralPulsarTest, TheCoreFloatsAndTheFlangeSpins) {
    SpiralPulsar pulsar(false);
    // The clock starts at 0, so one step sets it to 1.25: 20.5 + 3 x 0.949 is about 23.35. The
    // flange turns by the same 1.25 while the pulsar itself stays still.
    pulsar.Update(1.25f);
    EXPECT_NEAR(pulsar.core->position.y, 20.5f + 3.0f * std::sin(1.25f), 1e-5f);
    EXPECT_FLOAT_EQ(pulsar.core->position.x, 0.0f);
    EXPECT_FLOAT_EQ(pulsar.flange->rotation.y, 1.25f);
    EXPECT_FLOAT_EQ(pulsar.rotation.y, 0.0f);
}

// The core's grey is the light's current intensity, but at least 0.2.
TEST_F(SpiralPulsarTest, TheCoreGlowsWithItsLightButNeverBelowAFifth) {
    // Grey is the larger of 0.2 and 2 x pulse: 0.05 gives 0.1 and is lifted to 0.2, 0.1 lands just
    // on the limit, 0.4 gives 0.8. Nothing caps it at 1, as the row with 2.0 shows.
    const struct {
        bool spot;
        float pulse;
        float grey;
    } rows[] = {{false, 0.0f, 0.2f}, {false, 0.05f, 0.2f}, {false, 0.1f, 0.2f},
                {false, 0.4f, 0.8f}, {false, 1.0f, 2.0f},  {true, 0.02f, 0.2f}, {true, 0.5f, 1.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pulse);
        SpiralPulsar pulsar(row.spot);
        // Both branches fit one pointer because a SpotLight is also a PointLight.
        PointLight* light = row.spot ? pulsar.spotLight : pulsar.pointLight;
        light->intensityFunc->value = row.pulse;
        pulsar.Update(0.016f);
        EXPECT_NEAR(pulsar.core->material.color.r, row.grey, 1e-6f);
        EXPECT_NEAR(pulsar.core->material.color.b, row.grey, 1e-6f);
        EXPECT_FLOAT_EQ(pulsar.core->material.color.a, 1.0f);
    }
}

// 80 x its own scale x, times its parent's when it inherits the parent's
// transform; the light stands at the core's world place.
TEST_F(SpiralPulsarTest, ItsLightReachesByScaleAndSitsAtTheCore) {
    // 80 x 1.5 x 2 = 240 when the parent's transform is inherited; without it the parent's 2 drops
    // out and 80 x 1 stays.
    const struct {
        float parentScale;
        float ownScale;
        bool inherits;
        float radius;
    } rows[] = {{2.0f, 1.0f, true, 160.0f}, {2.0f, 1.5f, true, 240.0f}, {2.0f, 1.0f, false, 80.0f},
                {1.25f, 1.0f, true, 100.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.radius);
        Entity3D holder;
        holder.scale = glm::vec3(row.parentScale);
        auto* pulsar = new SpiralPulsar(false);
        pulsar->scale = glm::vec3(row.ownScale);
        pulsar->inheritParentTransform = row.inherits;
        holder.AddChild(pulsar);
        // A step of zero length still refreshes the radius, so no time has to pass before a new
        // scale counts.
        pulsar->Update(0.0f);
        EXPECT_FLOAT_EQ(pulsar->pointLight->radius, row.radius);
    }
    SpiralPulsar alone(false);
    alone.position = glm::vec3(100.0f, 0.0f, -30.0f);
    alone.Update(0.0f);
    // The pulsar's matrix comes first, the core's builds on it, and PlaceLight reads the result.
    // With the clock at 0 the core floats at exactly 20.5.
    alone.UpdateMatrix();
    alone.core->UpdateMatrix();
    alone.PlaceLight();
    EXPECT_NEAR(alone.pointLight->position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(alone.pointLight->position.y, 20.5f, 1e-4f);
    EXPECT_NEAR(alone.pointLight->position.z, -30.0f, 1e-4f);
}

TEST_F(SpiralPulsarTest, ItsLightJoinsTheSceneListOfItsKindWhileItIsThere) {
    SceneManager scene;
    auto* point = new SpiralPulsar(false);
    auto* spot = new SpiralPulsar(true);
    scene.AddEntity3D(point);
    scene.AddEntity3D(spot);
    // Exactly one entry: the spot light must not turn up here, although its type would allow it.
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{point->pointLight});
    EXPECT_EQ(scene.spotLights, std::vector<SpotLight*>{spot->spotLight});
    scene.Update(0.016f);
    scene.RemoveEntity3D(spot);
    EXPECT_TRUE(scene.spotLights.empty());
    // RemoveEntity3D has taken the light out but left the object to its caller, so the test
    // deletes it.
    delete spot;
    point->SetDeleteOnRemoval(true);
    // Only marks the pulsar; the next scene update removes and deletes it, so the pointer must not
    // be used after that.
    point->MarkForRemoval();
    scene.Update(0.016f);
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.entities3D.empty());
}

}  // namespace
