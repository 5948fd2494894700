// The four kinds of light without a window: ids, kinds, brightness through
// functions and linked lights, when point and spot lights make the scene
// choose lights again, spinning spots, and tweens that outlive a light.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "app/Tween.h"
#include "app/Tweener.h"
#include "scene/LightIntensityFunc.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

// Lights load the "lightCube" model, whose mesh the resource manager uploads.
class LightTest : public ::testing::Test {
protected:
    // Held in the base class so that it is built before the members of a derived fixture, such as
    // its scene, and destroyed after them.
    RecordingGL gl;
};

int g_draws[4];
int g_next = 0;
int ScriptedRand() { return g_draws[g_next++ % 4]; }

// The remainder by 1048577 bounds a drawn id to 0 through 1048576, both ends included, which the
// loop below checks with the ordinary random source.
TEST_F(LightTest, ANegativeIdIsDrawnAtRandomAndAGivenOneKept) {
    g_draws[0] = 255;
    g_draws[1] = 256;
    g_draws[2] = 1;
    g_draws[3] = 300;
    g_next = 0;
    SetRandomSource(ScriptedRand);
    PointLight drawn(-1);
    // The script is removed as soon as the one light is built, so the ids drawn below do not come
    // from it.
    SetRandomSource(nullptr);
    EXPECT_EQ(drawn.id, 738263040 % 1048577);

    PointLight given(7);
    EXPECT_EQ(given.id, 7);
    for (int i = 0; i < 20; ++i) {
        AmbientLight light(-1);
        EXPECT_GE(light.id, 0);
        EXPECT_LE(light.id, 1048576);
    }
}

TEST_F(LightTest, EachKindCarriesItsTagTypeAndCube) {
    AmbientLight ambient(1);
    DirectionalLight directional(2);
    PointLight point(3);
    SpotLight spot(4);
    struct Case {
        Light* light;
        const char* tag;
        int type;
        bool cubeVisible;
    };
    const Case cases[] = {
        {&ambient, "AMBIENT LIGHT", 0, false},
        {&directional, "DIRECTIONAL LIGHT", 1, false},
        {&point, "POINT LIGHT", 2, true},
        {&spot, "SPOT LIGHT", 3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.light->GetTypeName(), c.tag);
        EXPECT_EQ(c.light->lightType, c.type);
        EXPECT_FALSE(c.light->inheritParentTransform) << c.tag;
        EXPECT_TRUE(c.light->material.unlit) << c.tag;
        ASSERT_NE(c.light->debugCube, nullptr);
        EXPECT_EQ(c.light->debugCube->parent, c.light);
        EXPECT_EQ(c.light->debugCube->visible, c.cubeVisible) << c.tag;
        EXPECT_EQ(c.light->debugCube->modelName, "lightCube");
        // The cube carries its light's picking colour, so picking the cube finds the light's
        // colour.
        EXPECT_FLOAT_EQ(c.light->debugCube->pickingColor.r, c.light->pickingColor.r);
        EXPECT_FLOAT_EQ(c.light->GetCurrentIntensity(), 1.0f) << c.tag;
    }
    point.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    // The cube takes over the light's colour during Update, not when the colour is assigned.
    point.Update(0.1f);
    EXPECT_FLOAT_EQ(point.debugCube->material.color.g, 0.4f);
}

// Without a link, the brightness is the intensity times the function's value. The light adds up
// the steps given to Update and hands the function the total, which is why a step of pi after one
// of pi/2 lands on 3pi/2.
TEST_F(LightTest, BrightnessFollowsTheFunctionOrTheLinkedLight) {
    PointLight source(1);
    source.intensity = 2.0f;
    source.SetIntensityFunc(new LightIntensityFunc_PulseSlow());
    source.Update(glm::half_pi<float>());  // sin = 1: factor 1
    EXPECT_FLOAT_EQ(source.GetCurrentIntensity(), 2.0f);
    source.Update(glm::pi<float>());  // clock 3pi/2: sin = -1, factor 0
    EXPECT_NEAR(source.GetCurrentIntensity(), 0.0f, 1e-6f);

    PointLight follower(2);
    follower.intensity = 3.0f;
    follower.factor = 0.5f;
    follower.SetIntensityFunc(new LightIntensityFunc_PulseSlow());
    follower.linkedLight = &source;
    source.functionValue = 0.25f;  // the stored value is followed, not refreshed
    // At this clock the follower's own function gives 1, which would make the brightness 1.5. The
    // 0.375 expected shows that the source's stored 0.25 is used instead, and the source's
    // intensity of 2 plays no part.
    follower.Update(glm::half_pi<float>());
    EXPECT_FLOAT_EQ(follower.GetCurrentIntensity(), 3.0f * 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(follower.intensityFunc->value, 1.0f) << "its own function still runs";
}

class PointLightCacheTest : public LightTest {
protected:
    // The root entity stands for the lit objects: its lightCacheDirty flag shows whether a light
    // asked for a new choice.
    PointLightCacheTest() {
        root = new Entity3D();
        scene.AddEntity3D(root);
    }
    // Whether the light's update made the scene's objects choose again.
    bool Invalidated(PointLight& light, float dt = 0.016f) {
        // Cleared first, so that only this update can set it.
        root->lightCacheDirty = false;
        light.Update(dt);
        return root->lightCacheDirty;
    }
    SceneManager scene;
    Entity3D* root;
};

// The intensity is compared with the value at the last invalidation, not with that of the previous
// frame. Steps of 0.0004 reach 0.0008, which is ignored, then 0.0012, which counts and becomes the
// new base, so the fourth step is small again. Comparing frame to frame would let a slow fade go
// unnoticed.
TEST_F(PointLightCacheTest, SmallIntensityStepsCountOnlyOnceTheyAddUp) {
    PointLight light(1);
    light.scene = &scene;
    light.Set(1.0f, 32.0f, Color(1, 1, 1, 1), {1, 2, 3});
    EXPECT_TRUE(Invalidated(light));
    EXPECT_FALSE(Invalidated(light));
    const bool expected[] = {false, false, true, false};
    for (bool e : expected) {
        light.intensity += 0.0004f;
        EXPECT_EQ(Invalidated(light), e);
    }
}

// Spot lights are used so that the rows can also change a direction. Colour, factor and direction
// do not affect which lights are nearest, so changing them asks for no new choice.
TEST_F(PointLightCacheTest, WhatInvalidatesAndWhatDoesNot) {
    struct Case {
        const char* what;
        void (*change)(SpotLight&);
        bool expected;
    };
    const Case cases[] = {
        {"nothing changed", [](SpotLight&) {}, false},
        {"moved", [](SpotLight& l) { l.position.x += 1.0f; }, true},
        {"moved below the threshold", [](SpotLight& l) { l.position.x += 0.0005f; }, false},
        {"radius", [](SpotLight& l) { l.radius = 10.0f; }, true},
        {"distance offset", [](SpotLight& l) { l.distanceOffset = 0.5f; }, true},
        {"distance offset below the threshold", [](SpotLight& l) { l.distanceOffset = 0.0005f; }, false},
        {"colour", [](SpotLight& l) { l.color = Color(1, 0, 0, 1); }, false},
        {"factor", [](SpotLight& l) { l.factor = 0.5f; }, false},
        {"spot direction", [](SpotLight& l) { l.direction = {1, 0, 0}; }, false},
        {"switched off and moved", [](SpotLight& l) {
             // lastIntensity is set along with intensity, so switching off does not itself count
             // as a change and the row tests the move of a dark light alone.
             l.intensity = 0.0f;
             l.lastIntensity = 0.0f;
             l.position.x += 5.0f;
         }, false},
    };
    for (const Case& c : cases) {
        SpotLight light(1);
        light.scene = &scene;
        light.Set(1.0f, 32.0f, Color(1, 1, 1, 1), {1, 2, 3}, {0, 0, 1}, 0.25f, 0.3f);
        // A new light invalidates on its first update; this call uses that up, so the next one
        // shows the effect of the change alone.
        Invalidated(light);
        c.change(light);
        EXPECT_EQ(Invalidated(light), c.expected) << c.what;
    }
}

TEST_F(PointLightCacheTest, ARadiusOfZeroKeepsTheInverseAndKeepsAsking) {
    PointLight light(1);
    light.scene = &scene;
    light.Set(1.0f, 16.0f, Color(1, 1, 1, 1), {0, 0, 0});
    Invalidated(light);
    // A radius of 0 has no inverse, so the last one, 1/16, is kept. The new radius is not settled
    // either, and each update invalidates again until a usable radius arrives.
    light.radius = 0.0f;
    EXPECT_TRUE(Invalidated(light));
    EXPECT_TRUE(Invalidated(light));
    EXPECT_FLOAT_EQ(light.invRadius, 1.0f / 16.0f);
    light.radius = 8.0f;
    EXPECT_TRUE(Invalidated(light));
    EXPECT_FLOAT_EQ(light.invRadius, 1.0f / 8.0f);
    EXPECT_FALSE(Invalidated(light));
}

// While the intensity is 0 the direction keeps its length of 5. Once the light is on, (0, 3, 4)
// becomes (0, 0.6, 0.8), and lastDirection holds that normalised form.
TEST_F(LightTest, DirectionsAreNormalisedOnlyWhileTheLightIsOn) {
    DirectionalLight light(1);
    light.Set(0.0f, Color(1, 1, 1, 1), {0, 3, 4});
    light.Update(0.1f);
    EXPECT_EQ(light.direction, glm::vec3(0, 3, 4));
    light.intensity = 1.0f;
    light.Update(0.1f);
    EXPECT_NEAR(light.direction.y, 0.6f, 1e-6f);
    EXPECT_NEAR(light.direction.z, 0.8f, 1e-6f);
    EXPECT_EQ(light.lastDirection, light.direction);
}

// The starting angle is taken from the direction: (0, 1, 0) lies at pi/2. At speed 1 each step of
// 0.1 adds 0.1 radians, so the ten steps turn it by one radian.
TEST_F(LightTest, ASpinningSpotTurnsAboutZFromItsStartingAngle) {
    SpotLight light(1);
    light.direction = {0, 1, 0};
    light.StartRotation(1.0f);
    float t = 0.0f;
    for (int i = 0; i < 10; ++i) {
        light.Update(0.1f);
        t += 0.1f;
        EXPECT_NEAR(light.direction.x, std::cos(glm::half_pi<float>() + t), 1e-5f);
        EXPECT_NEAR(light.direction.y, std::sin(glm::half_pi<float>() + t), 1e-5f);
        EXPECT_EQ(light.direction.z, 0.0f);
    }
}

TEST_F(LightTest, TheSharedEngineForgetsADeletedLightsTweens) {
    Tweener* engine = Tweener::GetInstance();
    // Far ahead of any clock another test may have left on the shared engine.
    const double start = 1e9;
    engine->Update(start);
    // Built on the heap so that it can be deleted while its tweens are still in the shared engine.
    auto* spot = new SpotLight(1);
    // The targets cover fields of the light as well as position, scale and rotation, since a tween
    // on any of them would hold a pointer into the deleted object.
    float* targets[] = {&spot->intensity, &spot->radius, &spot->innerCutoff, &spot->outerCutoff, &spot->color.g,
                        &spot->position.x, &spot->scale.y, &spot->rotation.z};
    for (float* target : targets) Tween::To({{target, 5.0f}}, 0, 0, 0.0f, nullptr, engine, 1.0f);
    const size_t before = engine->Count();
    delete spot;
    engine->Update(start + 500.0);  // would write into freed memory
    engine->Update(start + 3000.0);
    // The count may include tweens of other tests on the shared engine, so it is compared with the
    // earlier count and not with zero.
    EXPECT_LE(engine->Count(), before);
}

}  // namespace
