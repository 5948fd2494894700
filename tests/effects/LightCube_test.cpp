// The light cube's nine lights: where they stand, how far they reach and
// how bright and in what colour they shine; the spin of mode 1; and the
// lights' life in the scene, listed once while the cube is there and
// deleted once, however it comes and goes (ASan watches the deletes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/EnumDefinitions.h"
#include "effects/LightCube.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const float kHalfPi = 1.57079633f;
const float kCorner = 0.35355339f;  // 0.5 cos 45 degrees

class LightCubeTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    static long Listed(const SceneManager& scene, PointLight* light) {
        return std::count(scene.pointLights.begin(), scene.pointLights.end(), light);
    }
    static void ExpectEachListed(const SceneManager& scene, const LightCube& cube, long times) {
        for (PointLight* light : cube.lights) EXPECT_EQ(Listed(scene, light), times);
    }
    static void ExpectNear(const glm::vec3& got, const glm::vec3& expected, const char* what) {
        EXPECT_NEAR(got.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(got.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(got.z, expected.z, 1e-5f) << what;
    }
    RecordingGL gl;
    LogCapture log;
};

// Corners on a circle of radius 0.5 at the bottom and top, the ninth in
// the middle; the cube stands about its middle, so a cube at (10, 0, 0)
// stretched twice along x puts them 0.5 below and above and twice as far
// out in x. All shine with the cube's brightness and colour; the corners
// reach half its radius, the middle all of it; each glows from half the
// cube's x scale. A change of radius or brightness reaches all nine on the
// next frame.
TEST_F(LightCubeTest, NineLightsInTheCubesBrightnessAndColour) {
    LightCube cube(0);
    ASSERT_EQ(cube.lights.size(), 9u);
    ASSERT_NE(cube.model, nullptr);
    EXPECT_EQ(cube.model->name, "cube");
    EXPECT_TRUE(cube.material.unlit);
    EXPECT_TRUE(cube.pointLights.empty()) << "the lights stay out of the cube's own list";
    cube.position = glm::vec3(10.0f, 0.0f, 0.0f);
    cube.scale = glm::vec3(2.0f, 1.0f, 1.0f);
    cube.brightness = 2.0f;
    cube.radius = 6.0f;
    cube.material.color = Color(1.0f, 0.5f, 0.25f, 0.75f);
    cube.Update(0.016f);

    const glm::vec3 expected[9] = {
        {10.0f + 2 * kCorner, -0.5f, kCorner}, {10.0f - 2 * kCorner, -0.5f, kCorner},
        {10.0f - 2 * kCorner, -0.5f, -kCorner}, {10.0f + 2 * kCorner, -0.5f, -kCorner},
        {10.0f + 2 * kCorner, 0.5f, kCorner},  {10.0f - 2 * kCorner, 0.5f, kCorner},
        {10.0f - 2 * kCorner, 0.5f, -kCorner}, {10.0f + 2 * kCorner, 0.5f, -kCorner},
        {10.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const PointLight* light = cube.lights[static_cast<size_t>(i)];
        ExpectNear(light->position, expected[i], "position");
        EXPECT_FALSE(light->inheritParentTransform);
        EXPECT_FLOAT_EQ(light->intensity, 2.0f);
        EXPECT_FLOAT_EQ(light->color.g, 0.5f);
        EXPECT_FLOAT_EQ(light->color.a, 0.75f);
        EXPECT_FLOAT_EQ(light->radius, i == 8 ? 6.0f : 3.0f);
        EXPECT_FLOAT_EQ(light->distanceOffset, 1.0f);
        EXPECT_FALSE(light->debugCube->visible);
    }

    cube.radius = 10.0f;
    cube.brightness = 0.5f;
    cube.Update(0.016f);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(cube.lights[i]->radius, i == 8 ? 10.0f : 5.0f) << i;
        EXPECT_FLOAT_EQ(cube.lights[i]->intensity, 0.5f) << i;
    }
}

// Only mode 1 adds the spin rates to the rotation; the lights turn with
// the cube from the next frame (they are placed before it turns).
TEST_F(LightCubeTest, OnlyModeOneSpins) {
    for (int mode : {0, 1, 2, -1}) {
        LightCube cube(mode);
        cube.rotateX = 0.2f;
        cube.rotateY = kHalfPi;
        cube.rotateZ = -0.4f;
        cube.Update(0.5f);
        cube.Update(0.5f);
        const glm::vec3 turned = mode == 1 ? glm::vec3(0.2f, kHalfPi, -0.4f) : glm::vec3(0.0f);
        ExpectNear(cube.rotation, turned, "rotation");
    }
    LightCube cube(1);
    cube.rotateY = kHalfPi;
    cube.Update(1.0f);
    ExpectNear(cube.lights[0]->position, {kCorner, -0.5f, kCorner}, "placed before the turn");
    cube.Update(0.0f);
    ExpectNear(cube.lights[0]->position, {kCorner, -0.5f, -kCorner}, "a quarter turn about y");
    ExpectNear(cube.lights[8]->position, {0.0f, 0.0f, 0.0f}, "the middle stays");
}

// The lights are listed once while the cube is in a scene, whichever way it
// came (a root, or the child of an attached parent), leave with it, come
// back once with it, and are deleted once: with the cube, or with the scene
// that still holds it, or after the scene that it left. The scene's other
// objects learn of each coming and going.
TEST_F(LightCubeTest, ItsLightsAreListedOnceWhileItIsThereAndDeletedOnce) {
    enum Ending { kCubeDeleted, kSceneDeletedHoldingIt, kSceneDeletedThenCube, kAsChildThenParentDropped };
    for (Ending ending : {kCubeDeleted, kSceneDeletedHoldingIt, kSceneDeletedThenCube, kAsChildThenParentDropped}) {
        SCOPED_TRACE(static_cast<int>(ending));
        auto scene = std::make_unique<SceneManager>();
        auto* cube = new LightCube(1);
        if (ending == kAsChildThenParentDropped) {
            auto* parent = new Entity3D();
            scene->AddEntity3D(parent);
            parent->AddChild(cube);
            ExpectEachListed(*scene, *cube, 1);
            scene->Update(0.25f);
            EXPECT_FLOAT_EQ(cube->lights[0]->clock, 0.25f) << "the scene updates them";
            parent->SetDeleteOnRemoval(true);
            parent->MarkForRemoval();
            scene->Update(0.016f);
            EXPECT_TRUE(scene->pointLights.empty());
            continue;
        }
        // A lit object that stays: it chooses its lights again whenever
        // the cube's come or go.
        auto* still = new Entity3D();
        scene->AddEntity3D(still);
        still->lightCacheDirty = false;
        scene->AddEntity3D(cube);
        ExpectEachListed(*scene, *cube, 1);
        EXPECT_TRUE(scene->sceneLights.empty()) << "the scene does not own them";
        EXPECT_TRUE(still->lightCacheDirty);
        scene->Update(0.016f);
        still->lightCacheDirty = false;
        scene->RemoveEntity3D(cube);
        EXPECT_TRUE(scene->pointLights.empty());
        EXPECT_TRUE(still->lightCacheDirty);
        still->lightCacheDirty = false;
        scene->AddEntity3D(cube);
        EXPECT_EQ(scene->pointLights.size(), 9u);
        ExpectEachListed(*scene, *cube, 1);
        EXPECT_TRUE(still->lightCacheDirty);
        scene->Update(0.016f);

        switch (ending) {
        case kCubeDeleted:
            scene->RemoveEntity3D(cube);
            delete cube;
            EXPECT_TRUE(scene->pointLights.empty());
            scene->Update(0.016f);
            break;
        case kSceneDeletedHoldingIt:
            scene.reset();
            break;
        case kSceneDeletedThenCube:
            scene->RemoveEntity3D(cube);
            scene.reset();
            delete cube;
            break;
        case kAsChildThenParentDropped:
            break;
        }
    }
}

}  // namespace
