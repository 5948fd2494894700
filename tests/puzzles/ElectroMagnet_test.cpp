#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "items/ItemsTestSupport.h"
#include "nature/Rope.h"
#include "puzzles/ElectroMagnet.h"
#include "scene/PointLight.h"

namespace {

using ElectroMagnetTest = ItemsTest;

const float kFrame = 0.01f;

void RunFor(ElectroMagnet& magnet, float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) magnet.Update(kFrame);
}

bool InSceneList(const SceneManager& scene, const PointLight* light) {
    return std::find(scene.pointLights.begin(), scene.pointLights.end(), light) != scene.pointLights.end();
}

// From raised, the head travels 25 units at 5 a second: arrived within a
// step of the lowered offset after 5 s, not before. A second Lower on the
// way changes nothing; raising forgets the arrival and keeps the energy.
TEST_F(ElectroMagnetTest, TheHeadDescendsInFiveSecondsAndArrivesWithinAStep) {
    ElectroMagnet magnet;
    EXPECT_FLOAT_EQ(magnet.origin.y, -25.0f);
    EXPECT_FALSE(magnet.arrived);
    magnet.Lower();
    EXPECT_TRUE(magnet.lowered);
    EXPECT_FLOAT_EQ(magnet.targetOffset, 0.0f);
    struct Step { float until; float offset; bool arrived; };
    const Step steps[] = {{1.0f, -20.0f, false}, {2.5f, -12.5f, false}, {4.9f, -0.5f, false}, {5.0f, 0.0f, true},
                          {8.0f, 0.0f, true}};
    float t = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.until);
        RunFor(magnet, s.until - t);
        t = s.until;
        EXPECT_NEAR(magnet.origin.y, s.offset, 5.0f * kFrame + 1e-3f);
        EXPECT_EQ(magnet.arrived, s.arrived);
        if (s.until == 2.5f) {
            magnet.Lower();
            EXPECT_FLOAT_EQ(magnet.targetOffset, 0.0f);
        }
    }
    magnet.energised = true;
    magnet.Raise();
    EXPECT_FALSE(magnet.lowered);
    EXPECT_FALSE(magnet.arrived);
    EXPECT_TRUE(magnet.energised);
    RunFor(magnet, 5.0f);
    EXPECT_NEAR(magnet.origin.y, -25.0f, 5.0f * kFrame + 1e-3f);
    EXPECT_FALSE(magnet.arrived) << "a raised head has not arrived anywhere";

    ElectroMagnet startsDown;
    startsDown.SetLowered();
    EXPECT_TRUE(startsDown.arrived);
    EXPECT_FLOAT_EQ(startsDown.origin.y, 0.0f);
}

// Energised 1.0 s after Energise; the glow follows by 5 % a frame, and the
// light part and the glow light show it. Only a lowered magnet lets go.
TEST_F(ElectroMagnetTest, EnergisingTakesOneSecondAndTheGlowFollows) {
    ElectroMagnet magnet;
    EXPECT_FALSE(magnet.Deenergise());
    magnet.SetLowered();
    magnet.Energise();
    RunFor(magnet, 0.98f);
    EXPECT_FALSE(magnet.energised);
    EXPECT_FLOAT_EQ(magnet.glow, 0.0f);
    RunFor(magnet, 0.03f);
    EXPECT_TRUE(magnet.energised);
    EXPECT_FLOAT_EQ(magnet.energiseCountdown, 0.0f);
    // 0.95 after 59 frames of 5 %.
    for (int i = 0; i < 57; ++i) magnet.Update(kFrame);
    EXPECT_LT(magnet.glow, 0.95f);
    magnet.Update(kFrame);
    EXPECT_GT(magnet.glow, 0.95f);
    EXPECT_FLOAT_EQ(magnet.lightPart->material.color.r, magnet.glow);
    EXPECT_FLOAT_EQ(magnet.glowLight->intensity, magnet.glow);
    const glm::vec3 head = magnet.GetHeadPosition();
    EXPECT_NEAR(magnet.glowLight->position.y, head.y - 3.38f, 1e-4f);

    EXPECT_TRUE(magnet.Deenergise());
    EXPECT_FALSE(magnet.energised);
    const float before = magnet.glow;
    magnet.Update(kFrame);
    EXPECT_NEAR(magnet.glow, before * 0.95f, 1e-6f);

    // Energising then raising cancels the countdown; a raised magnet keeps
    // its energy, since only a lowered one lets go.
    magnet.Energise();
    magnet.Raise();
    RunFor(magnet, 1.5f);
    EXPECT_FALSE(magnet.energised);
    EXPECT_FALSE(magnet.Deenergise());
}

// The head hangs at the rope's end, in the world: 30 below the magnet's
// place lowered, 25 higher raised, wherever the room puts the magnet; the
// rope's end is pulled twice as hard as the rest.
TEST_F(ElectroMagnetTest, TheHeadHangsAtTheRopesEnd) {
    auto* room = new Entity3D();
    room->position = glm::vec3(10.0f, 0.0f, 0.0f);
    auto* magnet = new ElectroMagnet();
    magnet->position = glm::vec3(2.0f, 50.0f, -4.0f);
    room->AddChild(magnet);
    room->UpdateMatrix();
    magnet->SetLowered();
    for (int i = 0; i < 300; ++i) room->Update(kFrame);
    const glm::vec3 lowered = magnet->GetHeadPosition();
    const std::vector<RopeParticle*>& chain = magnet->rope->particles;
    const glm::vec3 end = chain.back()->position;
    const glm::vec3 before = chain[chain.size() - 2]->position;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(lowered[axis], glm::vec3(12.0f, 50.0f, -4.0f)[axis] + end[axis], 1e-3f) << axis;
    EXPECT_NEAR(lowered.y, 50.0f - 30.0f, 3.0f);
    // Turned after the last link, a quarter turn back and a quarter more.
    EXPECT_NEAR(magnet->headPart->rotation.z,
                (std::atan2(before.y - end.y, before.x - end.x) - 1.5707964f) * 1.25f, 1e-4f);
    EXPECT_NEAR(magnet->headPart->rotation.z, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(magnet->rope->particles.back()->gravityScale, 2.0f);
    magnet->Raise();
    for (int i = 0; i < 600; ++i) room->Update(kFrame);
    EXPECT_NEAR(magnet->GetHeadPosition().y - lowered.y, 25.0f, 0.2f);
    delete room;
}

// Ropes too short for two particles, or of no number, leave the head at
// the magnet and everything else working.
TEST_F(ElectroMagnetTest, ARopeWithoutTwoParticlesIsSkipped) {
    for (float length : {0.0f, 1.0f, std::nanf(""), 1e9f, -5.0f}) {
        SCOPED_TRACE(length);
        ElectroMagnet magnet(length);
        EXPECT_TRUE(std::isfinite(magnet.ropeLength));
        EXPECT_LE(magnet.ropeLength, ElectroMagnet::kLongestRope);
        magnet.SetLowered();
        magnet.energised = true;
        RunFor(magnet, 0.1f);
        for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(std::isfinite(magnet.GetHeadPosition()[axis]));
        for (float dt : {std::nanf(""), -1.0f, 1e9f}) magnet.Update(dt);
        EXPECT_TRUE(std::isfinite(magnet.origin.y));
        EXPECT_TRUE(magnet.arrived);
    }
    EXPECT_TRUE(log.Contains("An ELECTROMAGNET's rope of"));
}

// The glow light is the scene's, not the magnet's: it joins the scene's
// list with the magnet and leaves it when the magnet leaves or dies, so the
// scene never lights with a freed light (the sanitizers watch).
TEST_F(ElectroMagnetTest, TheGlowLightEntersAndLeavesTheSceneWithTheMagnet) {
    auto* magnet = new ElectroMagnet();
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(magnet->pointLights.empty());
    scene.AddEntity3D(magnet);
    EXPECT_TRUE(InSceneList(scene, magnet->glowLight));
    magnet->Update(kFrame);
    scene.RemoveEntity3D(magnet);
    EXPECT_FALSE(InSceneList(scene, magnet->glowLight));
    scene.AddEntity3D(magnet);
    EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), magnet->glowLight), 1);

    // A magnet inside a room that enters the scene, then dies with it.
    auto* room = new Entity3D();
    auto* inside = new ElectroMagnet();
    room->AddChild(inside);
    scene.AddEntity3D(room);
    EXPECT_TRUE(InSceneList(scene, inside->glowLight));
    // One added to a room already in the scene hears of no scene: its first
    // update registers the light.
    auto* late = new ElectroMagnet();
    room->AddChild(late);
    late->Update(kFrame);
    EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), late->glowLight), 1);
    late->Update(kFrame);
    EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), late->glowLight), 1);
    const size_t lights = scene.pointLights.size();
    scene.RemoveEntity3D(room);
    delete room;
    EXPECT_EQ(scene.pointLights.size(), lights - 2);
    scene.RemoveEntity3D(magnet);
    delete magnet;
    EXPECT_TRUE(scene.pointLights.empty());
}

}  // namespace
