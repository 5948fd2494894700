// The drain without a window: its light and bubbles by its running flag,
// its lamp, and the light's place in the scene's list while the drain is
// attached, detached or deleted either way (run under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "nature/Drain.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class DrainTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }

    size_t Listed(PointLight* light) const {
        return static_cast<size_t>(std::count(scene->pointLights.begin(), scene->pointLights.end(), light));
    }
    bool EmitterListed(ParticleEmitter* emitter) const {
        return std::count(scene->particleEmitters.begin(), scene->particleEmitters.end(), emitter) > 0;
    }

    RecordingGL gl;
    LogCapture log;
    std::unique_ptr<SceneManager> scene = std::make_unique<SceneManager>();
};

void ExpectColor(const Color& got, const Color& wanted, const char* label) {
    EXPECT_FLOAT_EQ(got.r, wanted.r) << label;
    EXPECT_FLOAT_EQ(got.g, wanted.g) << label;
    EXPECT_FLOAT_EQ(got.b, wanted.b) << label;
}

// Pale cyan and bubbling while running, red-orange and still while not; a
// drain that starts running bubbles from the start. The light follows a
// change at the next update, the bubbles at once.
TEST_F(DrainTest, LightAndBubblesFollowTheRunningFlag) {
    const Color cyan(0.686f, 1.0f, 1.0f, 1.0f), red(0.949f, 0.172f, 0.0f, 1.0f);
    for (bool state : {false, true}) {
        const char* label = state ? "starts running" : "starts still";
        Drain drain(state);
        ASSERT_NE(drain.light, nullptr);
        ASSERT_NE(drain.bubbles, nullptr);
        EXPECT_EQ(drain.IsActive(), state) << label;
        EXPECT_EQ(drain.bubbles->emitting, state) << label;
        EXPECT_FALSE(drain.bubbles->drawFirst) << label;
        EXPECT_EQ(drain.light->radius, 12.0f) << label;
        EXPECT_EQ(drain.light->intensity, 1.0f) << label;
        drain.Update(0.016f);
        ExpectColor(drain.light->color, state ? cyan : red, label);

        // An unchanged value touches nothing, not even bubbles set apart.
        drain.bubbles->emitting = !state;
        drain.SetActive(state);
        EXPECT_EQ(drain.bubbles->emitting, !state) << label;
        drain.bubbles->emitting = state;
        drain.SetActive(!state);
        EXPECT_EQ(drain.active, !state) << label;
        EXPECT_EQ(drain.bubbles->emitting, !state) << label;
        ExpectColor(drain.light->color, state ? cyan : red, label);  // until the next update
        drain.Update(0.016f);
        ExpectColor(drain.light->color, state ? red : cyan, label);
        drain.SetActive(state);
        drain.Update(0.016f);
        ExpectColor(drain.light->color, state ? cyan : red, label);
        EXPECT_EQ(drain.bubbles->emitting, state) << label;
        EXPECT_EQ(drain.state, state) << label;
    }
}

// In a scene the shipped bubbles are made by a running drain and by no
// other, a drain that starts running included. (Without the tween clock
// no bubble dies here, so the pools count every bubble made.)
TEST_F(DrainTest, BubblesRiseOnlyWhileWaterRuns) {
    const auto made = [](const Drain* drain) { return drain->bubbles->GetPool().size(); };
    auto* still = new Drain(false);
    auto* running = new Drain(true);
    scene->AddEntity3D(still);
    scene->AddEntity3D(running);
    for (int frame = 0; frame < 120; ++frame) scene->Update(1.0f / 60.0f);
    EXPECT_EQ(made(still), 0u);
    EXPECT_GT(made(running), 0u);
    still->SetActive(true);
    running->SetActive(false);
    const size_t runningBefore = made(running);
    for (int frame = 0; frame < 120; ++frame) scene->Update(1.0f / 60.0f);
    EXPECT_GT(made(still), 0u);
    EXPECT_EQ(made(running), runningBefore);
}

// The lamp shows the 256 x 256 target and glows in the light's colour; the
// light sits at the drain's point (-4, 0, -4) and the bubbles at its origin,
// wherever the drain is put.
TEST_F(DrainTest, LampLightAndBubblesArePlacedOnTheGrate) {
    Drain drain(false);
    ASSERT_NE(drain.framebuffer, nullptr);
    EXPECT_EQ(drain.framebuffer->width, 256);
    EXPECT_EQ(drain.framebuffer->height, 256);
    ASSERT_NE(drain.lamp, nullptr);
    EXPECT_EQ(drain.lamp->parent, &drain);
    EXPECT_EQ(drain.lamp->material.diffuseTexture, &drain.framebuffer->colorTexture);
    EXPECT_TRUE(drain.lamp->material.unlit);
    EXPECT_EQ(drain.lamp->origin, glm::vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(drain.GetTypeName(), "DRAIN");

    drain.SetPosition(10.0f, 2.0f, -6.0f);
    drain.SetRotation(0.0f, 3.14159265f / 2.0f, 0.0f);
    drain.UpdateMatrix();
    drain.SetActive(true);
    drain.Update(0.016f);
    // Turned a quarter about y, local (-4, 0, -4) lies at (-4, 0, 4) from it.
    EXPECT_NEAR(drain.light->position.x, 6.0f, 1e-4f);
    EXPECT_NEAR(drain.light->position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(drain.light->position.z, -2.0f, 1e-4f);
    EXPECT_EQ(drain.bubbles->position, glm::vec3(10.0f, 2.0f, -6.0f));
    ExpectColor(drain.lamp->material.color, Drain::kActiveColor, "lamp");
}

// Entered through a parent, the light is listed once; it leaves the list when the drain leaves the scene, and
// again when it is deleted while attached. The scene's next update then
// touches nothing that is gone.
TEST_F(DrainTest, TheLightIsListedExactlyWhileTheDrainIsInTheScene) {
    auto* room = new Entity3D();
    auto* drain = new Drain(true);
    room->AddChild(drain);
    scene->AddEntity3D(room);
    PointLight* light = drain->light;
    EXPECT_EQ(Listed(light), 1u);
    EXPECT_EQ(drain->LightScene(), scene.get());
    EXPECT_TRUE(EmitterListed(drain->bubbles));
    scene->Update(0.016f);

    // Detached and kept: out of the list, and back when added again.
    scene->RemoveEntity3D(room);
    EXPECT_EQ(Listed(light), 0u);
    EXPECT_FALSE(EmitterListed(drain->bubbles));
    scene->Update(0.016f);
    scene->AddEntity3D(room);
    EXPECT_EQ(Listed(light), 1u);

    // Deleted while attached.
    room->GetChildrenRef().erase(std::find(room->children.begin(), room->children.end(), drain));
    delete drain;
    EXPECT_EQ(Listed(light), 0u);
    EXPECT_TRUE(scene->particleEmitters.empty());
    scene->Update(0.016f);

    // Marked for removal with its room and deleted by the scene's walk.
    auto* second = new Drain(false);
    room->AddChild(second);
    second->OnAddedToScene(scene.get());
    EXPECT_EQ(Listed(second->light), 1u);
    room->SetDeleteOnRemoval(true);
    room->MarkForRemoval();
    scene->Update(0.016f);
    EXPECT_TRUE(scene->pointLights.empty());
    scene->Update(0.016f);
}

// A drain deleted never attached, one deleted after its scene let it go,
// and one whose scene goes first with it in it: nothing is reached twice.
TEST_F(DrainTest, DrainsGoCleanlyAttachedOrNot) {
    delete new Drain(true);

    auto* kept = new Drain(true);
    scene->AddEntity3D(kept);
    scene->RemoveEntity3D(kept);
    scene->Update(0.016f);
    delete kept;
    scene->Update(0.016f);
    EXPECT_TRUE(scene->pointLights.empty());

    auto* inScene = new Drain(false);
    scene->AddEntity3D(inScene);
    scene->Update(0.016f);
    scene.reset();  // deletes its roots
}

// A missing grate, lamp model or bubble file leaves a drain that still runs.
TEST_F(DrainTest, MissingResourcesLeaveAWorkingDrain) {
    Drain drain(false);
    drain.SetActive(true);
    drain.Update(0.016f);
    EXPECT_TRUE(drain.bubbles->emitting);
    if (!drain.model) {
        EXPECT_TRUE(log.Contains("\"sewerGrate\" is missing")) << log.Text();
    }
    if (!drain.lamp->model) {
        EXPECT_TRUE(log.Contains("\"drainLight\" is missing")) << log.Text();
    }
}

}  // namespace
