// The home room's laser, radio, light switch and light cone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/AudioLooper.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/HomeLightSwitch.h"
#include "puzzles/HomeLightcone.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "scene/EntityTestSupport.h"
#include "scene/ParticleEmitter.h"
#include "render/ShaderLibrary.h"
#include "scene/PointLight.h"

namespace {

using HomeFixturesTest = ItemsTest;

// The item comes in as a bare address and is only compared, never dereferenced, so a light or
// emitter that has already left the scene can still be looked up.
template <typename T>
long CountOf(const std::vector<T*>& list, const void* item) {
    return std::count(list.begin(), list.end(), item);
}

TEST_F(HomeFixturesTest, TheLaserPlacesItsLightsSparksAndBeamAlongItsHeading) {
    const float pi = 3.1415927f;
    // Both offsets are from the laser's own position, in world axes. At yaw 0 the heading is +z,
    // so the far light sits 8.05 out in z; at a quarter turn the same 8.05 lies along +x. The 4.95
    // of height does not change with yaw.
    struct Row { float yaw; glm::vec3 farOffset; glm::vec3 endOffset; };
    const Row rows[] = {{0.0f, {0.0f, 4.95f, 8.05f}, {0.0f, 4.95f, 7.8f}},
                        {pi / 2.0f, {8.05f, 4.95f, 0.0f}, {7.8f, 4.95f, 0.0f}}};
    for (const Row& r : rows) {
        // A new laser for each row starts switched off, so the row also shows that one Update
        // places the lights and sparks while nothing is lit, visible or emitting.
        Laser laser(Color(1.0f, 0.0f, 0.0f, 1.0f));
        laser.SetPosition(2.0f, 36.0f, -3.0f);
        laser.SetRotation(0.0f, r.yaw, 0.0f);
        laser.Update(0.01f);
        const glm::vec3 p(2.0f, 36.0f, -3.0f);
        EXPECT_LT(glm::distance(laser.GetFarLight()->position, p + r.farOffset), 1e-4f) << r.yaw;
        EXPECT_LT(glm::distance(laser.GetEndEmitter()->position, p + r.endOffset), 1e-4f) << r.yaw;
        EXPECT_EQ(laser.GetNearLight()->intensity, 0.0f);
        EXPECT_FALSE(laser.GetBeam()->visible);
        EXPECT_FALSE(laser.GetEndEmitter()->emitting);
    }
    Laser laser(Color(0.0f, 0.5f, 1.0f, 1.0f));
    laser.Toggle();
    laser.Update(0.01f);
    EXPECT_TRUE(laser.GetBeam()->visible);
    // The beam's z scale is the 7.8 at which the end emitter sits along the heading, so the sparks
    // stay at the beam's end only while the two numbers agree. The far light lies 0.25 beyond
    // them.
    EXPECT_EQ(laser.GetBeam()->scale, glm::vec3(0.5f, 0.5f, 7.8f));
    EXPECT_EQ(laser.GetBeam()->material.blendMode, 3);
    EXPECT_TRUE(laser.GetBeam()->material.unlit);
    EXPECT_EQ(laser.GetFarLight()->intensity, 3.0f);
    EXPECT_FLOAT_EQ(laser.GetFarLight()->color.b, 1.0f);
    EXPECT_TRUE(laser.GetEndEmitter()->emitting);
    EXPECT_FLOAT_EQ(laser.GetEndEmitter()->endColor.g, 0.5f);
}

TEST_F(HomeFixturesTest, ToggleTakesTheClickAndHumsQuietlyWhileOn) {
    Laser laser(Color(1.0f, 1.0f, 1.0f, 1.0f));
    AudioLooper* hum = laser.GetLooper();
    ASSERT_NE(hum, nullptr);
    // The volume is checked before the first Toggle, so it has to be set when the laser is built
    // and not when the hum starts.
    EXPECT_FLOAT_EQ(hum->volume, 0.125f);
    SetClick(true);
    laser.Toggle();
    // Toggle clears the click it was given, so code that reads leftNow later in the same frame
    // does not react to it as well.
    EXPECT_FALSE(InputState::GetInstance()->leftNow);
    EXPECT_TRUE(laser.IsOn());
    EXPECT_TRUE(hum->playing);
    laser.Toggle();
    EXPECT_FALSE(laser.IsOn());
    EXPECT_FALSE(hum->playing);
    // Silenced while on, it is switched off without a sound.
    laser.Toggle();
    laser.Silence();
    // Silence has to leave the laser on: had it switched the laser off, this Toggle would turn it
    // on again and IsOn would be true.
    laser.Toggle();
    EXPECT_FALSE(laser.IsOn());
    EXPECT_FALSE(hum->playing);
}

// Its lights and sparks are in the scene once while it is, and leave with
// it; deleted in the scene, each goes exactly once (the sanitizers watch).
TEST_F(HomeFixturesTest, TheLaserListsItsLightsAndSparksOnceAndTakesThemAlong) {
    auto* laser = new Laser(Color(1.0f, 1.0f, 1.0f, 1.0f));
    scene.AddEntity3D(laser);
    PointLight* nearLight = laser->GetNearLight();
    ParticleEmitter* sparks = laser->GetEndEmitter();
    EXPECT_EQ(CountOf(scene.pointLights, nearLight), 1);
    EXPECT_EQ(CountOf(scene.pointLights, laser->GetFarLight()), 1);
    EXPECT_EQ(CountOf(scene.particleEmitters, sparks), 1);
    scene.RemoveEntity3D(laser);
    EXPECT_EQ(CountOf(scene.pointLights, nearLight), 0);
    EXPECT_EQ(CountOf(scene.particleEmitters, sparks), 0);
    // Adding the same laser a second time must list its sparks once again, neither zero times nor
    // twice.
    scene.AddEntity3D(laser);
    EXPECT_EQ(CountOf(scene.particleEmitters, sparks), 1);
    // Switched on, the laser goes through a scene update with its sparks emitting before it is
    // taken out.
    laser->Toggle();
    scene.Update(0.1f);
    scene.RemoveEntity3D(laser);
    delete laser;
    // A list still holding one of the deleted laser's parts would be read here, after the memory
    // is gone.
    scene.Update(0.1f);
}

TEST_F(HomeFixturesTest, TheLaserWritesItsColourAndPlace) {
    Laser laser(Color(1.0f, 0.0f, 0.0f, 1.0f));
    laser.SetPosition(1.0f, 2.0f, 3.0f);
    const std::string text = RecordOf(laser);
    EXPECT_NE(text.find("\"name\": \"LASER\""), std::string::npos) << text;
    // The colour is written as three whole numbers up to 255, without the alpha: 1.0 red becomes
    // 255. The match includes line breaks and indentation, so a change in the writer's layout
    // fails it too.
    EXPECT_NE(text.find("\"beamColor\": [\n        255,\n        0,\n        0\n    ]"), std::string::npos) << text;
    EXPECT_LT(text.find("beamColor"), text.find("position"));
}

TEST_F(HomeFixturesTest, TheRadioTakesOneClickAndShowsItsStateOnItsLamps) {
    auto* radio = new HomeRadio();
    scene.AddEntity3D(radio);
    EXPECT_EQ(CountOf(scene.pointLights, radio->GetLightA()), 1);
    radio->Update(0.01f);
    EXPECT_EQ(radio->GetLightA()->intensity, 0.0f);
    EXPECT_EQ(radio->GetLightB()->intensity, 0.0f);
    EXPECT_FALSE(radio->GetLampA()->material.unlit);

    // The state is set by hand, and the next Update carries it over to the lamps: in standby lamp
    // A is lit at 1.5 and lamp B is dimmed to 0.25.
    radio->state = HomeRadio::STANDBY;
    radio->Update(0.01f);
    EXPECT_EQ(radio->GetLightA()->intensity, 1.5f);
    EXPECT_TRUE(radio->GetLampA()->material.unlit);
    EXPECT_FLOAT_EQ(radio->GetLampB()->material.color.g, 0.25f);

    // Listing the radio's picking colour puts it under the cursor. Without a click that brings
    // only the outline and the hand.
    scene.pickedColors = {radio->pickingColor};
    radio->Update(0.01f);
    EXPECT_TRUE(radio->outlineOn);
    EXPECT_EQ(CursorRequest, CURSOR_HAND);
    EXPECT_FALSE(radio->used);
    SetClick(true);
    radio->Update(0.01f);
    SetClick(false);
    EXPECT_TRUE(radio->used);
    EXPECT_FALSE(radio->usable);
    EXPECT_EQ(radio->state, HomeRadio::PLAYING);
    EXPECT_EQ(radio->GetLightB()->intensity, 1.0f);
    EXPECT_EQ(radio->GetLightA()->intensity, 0.0f);
    EXPECT_FLOAT_EQ(radio->GetLampA()->material.color.r, 0.25f);
    // Never again: no outline, no hand.
    CursorRequest = CURSOR_ARROW;
    // The radio is still picked here and the cursor request was just reset, so an arrow afterwards
    // means that this Update asked for nothing.
    radio->Update(0.01f);
    EXPECT_FALSE(radio->outlineOn);
    EXPECT_EQ(CursorRequest, CURSOR_ARROW);

    // Turned, its lamps' lights turn with it, 4.15 above it.
    radio->SetPosition(3.0f, 38.0f, -1.0f);
    radio->SetRotation(0.0f, 1.2f, 0.0f);
    radio->Update(0.01f);
    // Light A's offset (-0.63, 4.15, -0.791) is turned about y: x gives -0.63c - 0.791s and z
    // gives 0.63s - 0.791c, which puts it near (2.03, 42.15, -0.70). Light B differs only in its z
    // offset, -1.6.
    const float c = std::cos(1.2f), s = std::sin(1.2f);
    EXPECT_LT(glm::distance(radio->GetLightA()->position,
                            glm::vec3(3.0f - 0.63f * c - 0.791f * s, 42.15f, -1.0f + 0.63f * s - 0.791f * c)),
              1e-4f);
    EXPECT_LT(glm::distance(radio->GetLightB()->position,
                            glm::vec3(3.0f - 0.63f * c - 1.6f * s, 42.15f, -1.0f + 0.63f * s - 1.6f * c)),
              1e-4f);
    PointLight* lightA = radio->GetLightA();
    scene.RemoveEntity3D(radio);
    EXPECT_EQ(CountOf(scene.pointLights, lightA), 0);
    delete radio;
}

TEST_F(HomeFixturesTest, TheLightSwitchNeverReacts) {
    HomeLightSwitch lightSwitch;
    scene.AddEntity3D(&lightSwitch);
    // The body carries the switch's own picking colour, so a pick on the body counts as a pick on
    // the switch.
    EXPECT_TRUE(lightSwitch.GetBody()->pickingColor.Matches(lightSwitch.pickingColor));
    // Picked and clicked in the same frame, which is what starts the radio, the switch still keeps
    // its state, its outline and its knob as they were.
    scene.pickedColors = {lightSwitch.pickingColor};
    SetClick(true);
    lightSwitch.Update(0.01f);
    SetClick(false);
    EXPECT_FALSE(lightSwitch.on);
    EXPECT_FALSE(lightSwitch.GetBody()->outlineOn);
    EXPECT_EQ(lightSwitch.GetKnob()->rotation.x, 0.0f);
    // The switch lives on the stack while the scene belongs to the fixture and outlasts it, so it
    // must be taken out before the test returns.
    scene.RemoveEntity3D(&lightSwitch);
}

TEST_F(HomeFixturesTest, TheConeDrawsSqueezedThroughItsShader) {
    HomeLightcone cone;
    EXPECT_TRUE(cone.material.unlit);
    EXPECT_EQ(cone.squeeze, 0.0f);
    EXPECT_FLOAT_EQ(HomeLightcone::kSqueezeDistance, 15.477f);
    // Pointers are compared, so the cone has to use the library's own shader object and not a
    // second one built from the same source.
    EXPECT_EQ(cone.overrideShader, ShaderLibrary::GetInstance()->GetShader("Squeeze"));
}

}  // namespace
