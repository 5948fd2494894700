// Which lights reach a lit object: the slot choice as a table, then the
// upload through a recorded GL with the scene's real lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/DirectionalLight.h"
#include "render/Material.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "scene/SpotLight.h"
#include "scene/Entity3D.h"
#include "scene/LightSelection.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

using LightSelection::ChooseDirectionalSlots;
using LightSelection::ChooseNearestSlots;

// Seen from the origin, a light's distance is the absolute value of its x, so -1 and 1 tie.
std::vector<glm::vec3> OnXAxis(const std::vector<float>& xs) {
    std::vector<glm::vec3> out;
    for (float x : xs) out.emplace_back(x, 0.0f, 0.0f);
    return out;
}

// The result has one entry for each light, holding a light's index or -1 for an empty slot. Up to
// ten lights, slot i belongs to light i; beyond ten, the eligible lights are ordered by distance
// and the first ten fill the slots from the front.
TEST(LightSelectionTest, NearestSlotsTable) {
    const std::vector<bool> all12(12, true);
    std::vector<bool> fourOf12(12, false);
    for (int i : {2, 5, 7, 11}) fourOf12[static_cast<size_t>(i)] = true;
    struct Case {
        const char* what;
        std::vector<glm::vec3> positions;
        std::vector<bool> eligible;
        std::vector<int> slots;
    };
    // In the row of twelve eligible lights, index 5 at distance 0 comes first, then 6 and 11, both
    // at distance 1, with the lower index ahead. Index 2 at 30 takes the tenth slot, and the
    // lights at 40 and 50 are dropped. In the last row the distances of the eligible lights 11, 7,
    // 5 and 2 are 1, 2, 8 and 9; nearer lights that are not eligible are passed over.
    const Case cases[] = {
        {"no lights", {}, {}, {}},
        {"up to ten keep their list places", OnXAxis({9, 1, 5}), {true, true, true}, {0, 1, 2}},
        {"an ineligible light keeps an empty slot", OnXAxis({9, 1, 5}), {true, false, true}, {0, -1, 2}},
        {"eleven at equal distance: the ten lowest indices",
         std::vector<glm::vec3>(11, glm::vec3(0, 3, 4)), std::vector<bool>(11, true),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}},
        {"beyond ten: nearest first", OnXAxis({50, 40, 30, 20, 10, 0, 1, 2, 3, 4, 5, -1}), all12,
         {5, 6, 11, 7, 8, 9, 10, 4, 3, 2, -1, -1}},
        {"beyond ten with fewer than ten eligible", OnXAxis({0, 1, 9, 3, 4, 8, 6, 2, 8, 9, 10, 1}), fourOf12,
         {11, 7, 5, 2, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseNearestSlots(c.positions, c.eligible, glm::vec3(0.0f)), c.slots) << c.what;
}

// An ineligible light uses up its place among the first three: in the second row light 3 does not
// move up into the slot light 0 leaves empty.
TEST(LightSelectionTest, DirectionalSlotsCountListPlacesUpToThree) {
    EXPECT_EQ(ChooseDirectionalSlots({true, true, true, true}), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(ChooseDirectionalSlots({false, true, true, true}), (std::vector<int>{-1, 1, 2, -1}));
    EXPECT_TRUE(ChooseDirectionalSlots({}).empty());
}

// Lights build a debug cube mesh; GL is recorded and the cube released
// before the recorder goes.
struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

// Each location gets a number of its own, so the first argument of a recorded call tells which
// uniform was set.
class LightUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        shader.cameraPositionLocation = 1;
        shader.ambientColorLocation = 2;
        shader.directionalLightCountLocation = 3;
        shader.directionalLightDirectionsLocation = 4;
        shader.directionalLightColorsLocation = 5;
        shader.pointLightCountLocation = 6;
        shader.pointLightPositionsLocation = 7;
        shader.pointLightColorsLocation = 8;
        shader.pointLightInvRadiiLocation = 9;
        shader.pointLightDistanceOffsetLocation = 10;
        shader.spotLightCountLocation = 11;
        shader.spotLightPositionsLocation = 12;
        // Take hands over the calls recorded so far and empties the record, so a test starts
        // without those of the setup.
        gl.Take();
    }
    // The radius is fixed at 10, which makes the inverse radius 0.1. The returned pointer lets a
    // test alter the light after it joined the scene.
    PointLight* AddPoint(const glm::vec3& position, const Color& colour, float intensity) {
        auto* light = new PointLight();
        light->Set(intensity, 10.0f, colour, position);
        scene.AddPointLight(light);
        return light;
    }
    // The match is on the whole text. Arrays are recorded as "ptr", so their length shows in the
    // call but their values have to be read from the cache.
    bool Recorded(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Members are destroyed in reverse order: the scene goes first, then release frees the shared
    // resources, and gl goes last. Moving gl below release would let the resources make GL calls
    // after their recorder is gone.
    RecordingGL gl;
    ReleaseResourcesLast release;
    Shader shader;
    SceneManager scene;
    Material material;
    LightCache cache;
};

TEST_F(LightUploadTest, AnUnlitMaterialUploadsNothingAndKeepsItsCache) {
    AddPoint(glm::vec3(0.0f), Color(1, 1, 1, 1), 1.0f);
    scene.AddDirectionalLight(new DirectionalLight());
    material.unlit = true;
    gl.Take();  // the lights' own construction
    // A recompute is asked for here, yet the unlit material returns before the cache is filled.
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_TRUE(gl.Take().empty());
    EXPECT_TRUE(cache.pointPositions.empty());
}

TEST_F(LightUploadTest, TwelvePointLightsUploadACountOfTwelveWithTheTenNearestFilled) {
    // Half the scale times an intensity of 2 is 1, so the cached colour equals the light's own.
    scene.lightScale = 0.5f;
    // Light i stands at 100 - i, so the list runs from farthest to nearest and the slots must
    // reverse it.
    for (int i = 0; i < 12; ++i) AddPoint(glm::vec3(100.0f - i, 0, 0), Color(1.0f, 0.5f, 0.25f, 1), 2.0f);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);

    const auto calls = gl.Take();
    EXPECT_TRUE(Recorded(calls, "Uniform1i(6, 12)"));
    EXPECT_TRUE(Recorded(calls, "Uniform3fv(7, 12, ptr)"));
    EXPECT_TRUE(Recorded(calls, "Uniform1i(11, 0)"));  // no spot lights
    EXPECT_TRUE(Recorded(calls, "Uniform1i(3, 0)"));   // no directional lights
    ASSERT_EQ(cache.pointPositions.size(), 12u);
    EXPECT_EQ(cache.pointPositions[0], glm::vec3(89, 0, 0));  // light 11 is nearest
    // Slots 0 to 9 hold lights 11 down to 2, and light 2 stands at 98. Lights 0 and 1 are left
    // out, which leaves slots 10 and 11 zeroed though the uploaded count stays 12.
    EXPECT_EQ(cache.pointPositions[9], glm::vec3(98, 0, 0));
    EXPECT_EQ(cache.pointPositions[10], glm::vec3(0.0f));
    // scale x colour x intensity, premultiplied for the shader
    EXPECT_EQ(cache.pointColors[0], glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(cache.pointColors[11], glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(cache.pointInvRadii[0], 0.1f);
}

// A parentOnly light without a parent is not eligible. With three lights the list places are kept,
// so it still counts towards the 3 uploaded and light 2 is not shifted into its slot.
TEST_F(LightUploadTest, ADetachedParentOnlyLightKeepsABlackSlot) {
    AddPoint(glm::vec3(1, 0, 0), Color(1, 1, 1, 1), 1.0f);
    AddPoint(glm::vec3(2, 0, 0), Color(1, 1, 1, 1), 1.0f)->parentOnly = true;
    AddPoint(glm::vec3(3, 0, 0), Color(1, 1, 1, 1), 1.0f);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_TRUE(Recorded(gl.Take(), "Uniform1i(6, 3)"));
    ASSERT_EQ(cache.pointColors.size(), 3u);
    EXPECT_EQ(cache.pointColors[1], glm::vec3(0.0f));
    EXPECT_EQ(cache.pointColors[2], glm::vec3(1.0f));
}

// Each chosen light's distance offset goes up beside its inverse radius;
// an unfilled slot uploads 0, the plain attenuation.
TEST_F(LightUploadTest, DistanceOffsetsFollowTheirLightsIntoTheSlots) {
    // Eleven lights are one more than the slots filled, so the choice by distance applies. They
    // already stand nearest first, so slot k holds light k with offset 0.25 * k.
    for (int i = 0; i < 11; ++i) AddPoint(glm::vec3(10.0f + i, 0, 0), Color(1, 1, 1, 1), 1.0f)->distanceOffset =
        0.25f * static_cast<float>(i);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_TRUE(Recorded(gl.Take(), "Uniform1fv(10, 11, ptr)"));
    ASSERT_EQ(cache.pointDistanceOffsets.size(), 11u);
    for (size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(cache.pointDistanceOffsets[k], 0.25f * static_cast<float>(k)) << k;
    // Light 10 has an offset of 2.5 itself, so a 0 here shows that it was not copied.
    EXPECT_FLOAT_EQ(cache.pointDistanceOffsets[10], 0.0f) << "the farthest light is left out";
}

// The last argument asks for the lights to be chosen and read again. With false the cache keeps
// the old position and colour although the light has changed, so whoever moves a light must see to
// it that a recompute follows.
TEST_F(LightUploadTest, ACleanCacheKeepsItsLightsUntilRecomputed) {
    PointLight* light = AddPoint(glm::vec3(1, 0, 0), Color(1, 1, 1, 1), 1.0f);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    light->position = glm::vec3(7, 0, 0);
    light->color = Color(0, 0, 0, 1);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, false);
    EXPECT_EQ(cache.pointPositions[0], glm::vec3(1, 0, 0));
    EXPECT_EQ(cache.pointColors[0], glm::vec3(1.0f));
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_EQ(cache.pointPositions[0], glm::vec3(7, 0, 0));
}

TEST_F(LightUploadTest, OnlyTheFirstThreeDirectionalLightsLightAnything) {
    std::vector<DirectionalLight*> lights;
    for (int i = 0; i < 4; ++i) {
        auto* light = new DirectionalLight();
        light->Set(1.0f, Color(1, 1, 1, 1), glm::vec3(0, -1, 0));
        scene.AddDirectionalLight(light);
        lights.push_back(light);
    }
    // Light 0 still occupies the first of the three places, so light 3 stays black for being
    // fourth in the list.
    lights[0]->parentOnly = true;  // detached: lights nothing
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_TRUE(Recorded(gl.Take(), "Uniform1i(3, 4)"));
    // The directional results are read from the scene, not from the object's cache: they do not
    // depend on where the object stands.
    ASSERT_EQ(scene.directionalColors.size(), 4u);
    EXPECT_EQ(scene.directionalColors[0], glm::vec3(0.0f));
    EXPECT_EQ(scene.directionalColors[1], glm::vec3(1.0f));
    EXPECT_EQ(scene.directionalColors[2], glm::vec3(1.0f));
    EXPECT_EQ(scene.directionalColors[3], glm::vec3(0.0f));
}

// The radius of 4 becomes an inverse of 0.25, while the two cutoffs reach the cache as they were
// given, with no conversion of the angle on the way.
TEST_F(LightUploadTest, SpotLightsFillTheirCacheWithDirectionAndCutoffs) {
    auto* spot = new SpotLight();
    spot->Set(1.0f, 4.0f, Color(0, 1, 0, 1), glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 0.2f, 0.4f);
    scene.AddSpotLight(spot);
    scene.SetLightUniforms(&shader, &material, glm::vec3(0.0f), cache, true);
    EXPECT_TRUE(Recorded(gl.Take(), "Uniform1i(11, 1)"));
    ASSERT_EQ(cache.spotPositions.size(), 1u);
    EXPECT_EQ(cache.spotDirections[0], glm::vec3(0, -1, 0));
    EXPECT_EQ(cache.spotColors[0], glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(cache.spotInvRadii[0], 0.25f);
    EXPECT_FLOAT_EQ(cache.spotCutoffs[0], 0.2f);
    EXPECT_FLOAT_EQ(cache.spotOuterCutoffs[0], 0.4f);
}

}  // namespace
