// The emitter frame: its two emitters, "spiralOuterA" at -spread and
// "spiralOuterB" at +spread along the frame's own x, emitting, owned
// through its emitter list and entered into its scene; the frame turned
// across the camera's view as the camera turns; and, linked to an exterior,
// lifted and widened by the view's height. (That the exterior links its
// frames is seen in the spiral factory's run: unlinked, the file's frame
// would stand far out of the view.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "effects/EmitterFrame.h"
#include "hosts/ExteriorHost.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

const double kPi = 3.14159265358979323846;

struct Exterior : ExteriorHost {
    void OnPortArrival(Port*) override {}
    void StartVehicleDeparture() override {}
    void StartVehicleReturn() override {}
    bool IsCinematicRunning() const override { return false; }
    std::string GetFactoryLabel() const override { return "FACTORY4"; }
    std::string GetFactoryName() const override { return "spiralFactory"; }
    float GetViewHeight() const override { return height; }
    float height = 0.0f;
};

class EmitterFrameTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    // The frame's matrix first: an emitter's builds on it.
    static glm::vec3 WorldOf(Entity3D* entity) {
        if (auto* holder = dynamic_cast<Entity3D*>(entity->parent)) holder->UpdateMatrix();
        entity->UpdateMatrix();
        return glm::vec3(entity->modelMatrix[3]);
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(EmitterFrameTest, ItsTwoEmittersAreItsOwnAndEnterItsScene) {
    SceneManager scene;
    auto* frame = new EmitterFrame(3.0f);
    ASSERT_NE(frame->emitterA, nullptr);
    ASSERT_NE(frame->emitterB, nullptr);
    EXPECT_EQ(frame->emitterA->definitionName, "spiralOuterA");
    EXPECT_EQ(frame->emitterB->definitionName, "spiralOuterB");
    for (ParticleEmitter* emitter : {frame->emitterA, frame->emitterB}) {
        EXPECT_TRUE(emitter->emitting);
        EXPECT_TRUE(emitter->inheritParentTransform);
        EXPECT_EQ(emitter->parent, frame);
    }
    EXPECT_EQ(frame->particleEmitters.size(), 2u);
    // Both files are shipped: neither falls back to the empty definition.
    EXPECT_EQ(log.Text().find("default definition"), std::string::npos) << log.Text();

    scene.AddEntity3D(frame);
    const auto listed = [&scene](ParticleEmitter* e) {
        return std::count(scene.particleEmitters.begin(), scene.particleEmitters.end(), e);
    };
    EXPECT_EQ(listed(frame->emitterA), 1);
    EXPECT_EQ(listed(frame->emitterB), 1);
    for (int i = 0; i < 5; ++i) scene.Update(0.1f);
    scene.RemoveEntity3D(frame);
    EXPECT_TRUE(scene.particleEmitters.empty());
    delete frame;
    scene.Update(0.1f);
}

// Whichever way the camera looks, the frame's x runs across the view: the
// emitters stand 2 x spread apart on a line square to the view, and the
// frame's angle is pi/2 - atan2(dz, dx) of the look. Without a scene the
// frame keeps its angle.
TEST_F(EmitterFrameTest, TheEmittersStandAcrossTheViewAsTheCameraTurns) {
    SceneManager scene;
    auto* frame = new EmitterFrame(3.0f);
    frame->SetPosition(10.0f, -5.0f, 600.0f);
    scene.AddEntity3D(frame);
    const struct {
        glm::vec3 eye, target;
    } views[] = {{{600, 0, 600}, {0, 0, 600}},
                 {{0, 40, 0}, {0, 0, 600}},
                 {{-300, -80, 1100}, {0, 0, 600}},
                 {{5, 0, 5}, {5, 0, -5}}};
    for (const auto& view : views) {
        scene.camera3D.position = view.eye;
        scene.camera3D.lookTarget = view.target;
        frame->Update(0.1f);
        const glm::vec3 look = view.target - view.eye;
        EXPECT_NEAR(frame->rotation.y, kPi / 2.0 - std::atan2(look.z, look.x), 1e-5);
        const glm::vec3 a = WorldOf(frame->emitterA), b = WorldOf(frame->emitterB);
        EXPECT_NEAR(glm::length(b - a), 6.0f, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(b - a), glm::normalize(glm::vec3(look.x, 0.0f, look.z))), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length((a + b) * 0.5f - glm::vec3(10.0f, -5.0f, 600.0f)), 0.0f, 1e-3f);
    }
    scene.RemoveEntity3D(frame);
    delete frame;

    EmitterFrame alone(2.0f);
    alone.rotation.y = 0.5f;
    alone.Update(0.1f);
    EXPECT_FLOAT_EQ(alone.rotation.y, 0.5f);
    EXPECT_FLOAT_EQ(alone.emitterA->position.x, -2.0f);
    EXPECT_FLOAT_EQ(alone.emitterB->position.x, 2.0f);
}

// Linked, the frame stands at h / -1.25 - 100 and its emitters at
// h / 1.25 x 0.075 + spread; a height that is no number changes nothing.
TEST_F(EmitterFrameTest, ALinkedFrameFollowsTheViewsHeight) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float height, y, x;
    } rows[] = {{0.0f, -100.0f, 40.0f}, {100.0f, -180.0f, 46.0f}, {1446.5f, -1257.2f, 126.79f},
                {-250.0f, 100.0f, 25.0f}, {nan, -600.0f, 40.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.height);
        Exterior exterior;
        exterior.height = row.height;
        EmitterFrame frame(40.0f);
        frame.SetPosition(0.0f, -600.0f, 0.0f);
        frame.linkedState = &exterior;
        frame.Update(0.1f);
        EXPECT_NEAR(frame.position.y, row.y, 1e-2f);
        EXPECT_NEAR(frame.emitterA->position.x, -row.x, 1e-2f);
        EXPECT_NEAR(frame.emitterB->position.x, row.x, 1e-2f);
    }
}

}  // namespace
