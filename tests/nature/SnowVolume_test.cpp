// Snow without a window: the flakes a box holds and what they are, the box
// following the camera across the ground, its one instanced draw (none
// without flakes) and its record written back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nature/SnowFlake.h"
#include "nature/SnowVolume.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class SnowVolumeTest : public ::testing::Test {
protected:
    void TearDown() override {
        ShaderLibrary::GetInstance()->Release();
        ResourceManager::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
};

// 20 x 10 x 20 at 0.5 holds 2000 flakes: white, untextured, unlit, with no
// alpha cut, a size in [0.25, 0.5) and a fall of 50 times it; they do not
// follow the camera themselves.
TEST_F(SnowVolumeTest, AVolumeHoldsItsFlakes) {
    SnowVolume snow(20, 10, 20, 0.5f);
    snow.Generate();
    ASSERT_EQ(snow.LeafTotal(), 2000u);
    EXPECT_TRUE(snow.followCamera);
    EXPECT_EQ(snow.gravity, 1.0f);
    for (FallingLeaf* leaf : snow.Leaves()) {
        auto* flake = dynamic_cast<SnowFlake*>(leaf);
        ASSERT_NE(flake, nullptr);
        EXPECT_EQ(flake->volume, &snow);
        EXPECT_FALSE(flake->followsCamera);
        EXPECT_EQ(flake->material.diffuseTexture, nullptr);
        EXPECT_EQ(flake->material.color.r + flake->material.color.g + flake->material.color.b, 3.0f);
        EXPECT_TRUE(flake->material.unlit);
        EXPECT_EQ(flake->material.alphaDiscardLimit, 1.0f);
        EXPECT_GE(flake->scale.x, 0.25f);
        EXPECT_LT(flake->scale.x, 0.5f);
        EXPECT_FLOAT_EQ(flake->acceleration.y, -50.0f * flake->scale.x);
        EXPECT_LE(std::fabs(flake->position.x), 10.0f);
        EXPECT_LE(std::fabs(flake->position.y), 5.0f);
    }
}

// The box takes the camera's x and z, never its y; the flakes stay in it.
TEST_F(SnowVolumeTest, TheBoxFollowsTheCameraAcrossTheGround) {
    SceneManager scene;
    auto* snow = new SnowVolume(10, 10, 10, 0.1f);
    snow->Generate();
    snow->SetPosition(0.0f, 7.0f, 0.0f);
    scene.AddEntity3D(snow);
    scene.camera3D.Set(1.0f, glm::vec3(30.0f, -40.0f, -12.0f), glm::vec3(30.0f, -40.0f, 0.0f));
    for (int frame = 0; frame < 200; ++frame) scene.Update(0.05f);
    EXPECT_EQ(snow->position, glm::vec3(30.0f, 7.0f, -12.0f));
    for (FallingLeaf* flake : snow->Leaves()) {
        EXPECT_LE(std::fabs(flake->position.y), 5.0f);
        EXPECT_TRUE(std::isfinite(flake->position.x));
    }
}

// One instanced draw of the untextured instanced shader for all flakes;
// a box without flakes draws nothing (it has no flake to draw from).
TEST_F(SnowVolumeTest, OneDrawForAllFlakesAndNoneWithout) {
    gl.locateEveryName = true;
    ShaderLibrary::GetInstance()->BuildShaders();
    SceneManager scene;
    auto* snow = new SnowVolume(10, 10, 10, 0.5f);
    snow->Generate();
    auto* bare = new SnowVolume(10, 10, 10, 0.0f);
    bare->Generate();
    scene.AddEntity3D(snow);
    scene.AddEntity3D(bare);
    scene.Update(0.016f);
    gl.Take();
    bare->Draw(0);
    snow->Draw(1);
    EXPECT_TRUE(gl.Take().empty());
    snow->Draw(0);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawElementsInstanced(4, 12, 5125, null, 500)"), 1);
    EXPECT_EQ(bare->DrawCalls(), 0);
}

// Written back: its tag, the box and density as decimals and its place.
TEST_F(SnowVolumeTest, ItWritesItsBoxBack) {
    SnowVolume snow(40, 30, 20, 0.02f);
    snow.SetPosition(1.0f, 2.0f, 3.0f);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    snow.WriteJSON(writer);
    rapidjson::Document doc;
    doc.Parse(buffer.GetString());
    ASSERT_FALSE(doc.HasParseError()) << buffer.GetString();
    EXPECT_STREQ(doc["name"].GetString(), "SNOW_VOLUME");
    EXPECT_EQ(doc["width"].GetDouble(), 40.0);
    EXPECT_EQ(doc["height"].GetDouble(), 30.0);
    EXPECT_EQ(doc["depth"].GetDouble(), 20.0);
    EXPECT_NEAR(doc["density"].GetDouble(), 0.02, 1e-6);
    EXPECT_EQ(doc["position"][2].GetDouble(), 3.0);
}

}  // namespace
