// Waving leaves without a window: their own slow wave in place of the
// scene's breathing, the tint, and what they write back.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "nature/WavingLeaves.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/EntityTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class WavingLeavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl.locateEveryName = true;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    void TearDown() override { ShaderLibrary::GetInstance()->Release(); }

    RecordingGL gl;
    LogCapture log;
    SceneManager scene;
};

// In a breathing scene the leaves keep their own wave: after 4 seconds its
// offset is 1 on every axis, its amplitude and length fixed, and the
// discard limit back at 0.5 whatever was set.
TEST_F(WavingLeavesTest, TheLeavesKeepTheirOwnWave) {
    scene.waveAmplitude = glm::vec3(9.0f);
    scene.waveLength = glm::vec3(9.0f);
    scene.waveOffset = glm::vec3(9.0f);
    WavingLeaves leaves;
    leaves.scene = &scene;
    EXPECT_TRUE(leaves.material.waveEnabled);
    ASSERT_NE(leaves.overrideShader, nullptr);
    EXPECT_EQ(leaves.overrideShader->GetName(), "Breathe_DiffTexTint_AlphaDiscard");
    leaves.material.SetAlphaDiscardLimit(0.9f);
    for (int i = 0; i < 16; ++i) leaves.Update(0.25f);
    EXPECT_NEAR(leaves.leafWaveOffset.x, 1.0f, 1e-5f);
    EXPECT_EQ(leaves.leafWaveOffset.x, leaves.leafWaveOffset.y);
    EXPECT_EQ(leaves.leafWaveOffset.x, leaves.leafWaveOffset.z);
    EXPECT_EQ(leaves.material.waveOffset, leaves.leafWaveOffset);
    EXPECT_EQ(leaves.material.waveAmplitude, glm::vec3(0.075f, 0.05f, 0.075f));
    EXPECT_EQ(leaves.material.waveLength, glm::vec3(5.0f));
    EXPECT_EQ(leaves.material.alphaDiscardLimit, 0.5f);
}

// The tint is the material colour; without a model nothing is drawn.
TEST_F(WavingLeavesTest, TheTintIsTheMaterialColourAndNoModelDrawsNothing) {
    FakeModel fake;
    WavingLeaves leaves;
    leaves.scene = &scene;
    leaves.material.SetColor(Color(0.5f, 0.25f, 1.0f, 1.0f));
    gl.Take();
    leaves.Draw(0, nullptr);
    EXPECT_EQ(CountPrefix(gl.Take(), "DrawElements("), 0u);
    leaves.Update(0.1f);

    leaves.SetModel(&fake.model);
    leaves.Draw(0, nullptr);
    const std::vector<std::string> calls = gl.Take();
    EXPECT_EQ(CountPrefix(calls, "DrawElements("), 1u);
    const int tint = leaves.overrideShader->GetUniformLocation("diffuseValue");
    ASSERT_NE(tint, -1);
    EXPECT_TRUE(Contains(calls, "Uniform4f(" + std::to_string(tint) + ", 0.5, 0.25, 1, 1)"));
}

// Written back: the model, the discard limit after the first update (0.5,
// whatever the file gave), the colour only when not white, the place.
TEST_F(WavingLeavesTest, TheLeavesWriteTheirModelLimitAndColour) {
    WavingLeaves leaves;
    leaves.wantedModelName = "leafClump";
    leaves.material.SetAlphaDiscardLimit(0.2f);
    leaves.Update(0.016f);
    leaves.wantedModelName = "leafClump";
    rapidjson::Document doc;
    doc.Parse(RecordOf(leaves).c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["name"].GetString(), "WAVING_LEAVES");
    EXPECT_STREQ(doc["model"].GetString(), "leafClump");
    EXPECT_DOUBLE_EQ(doc["alphaDiscardLimit"].GetDouble(), 0.5);
    EXPECT_FALSE(doc.HasMember("color"));
    EXPECT_FALSE(doc.HasMember("texture")) << "no other material key";
    EXPECT_TRUE(doc.HasMember("position"));

    leaves.material.SetColor(Color(1.0f, 0.0f, 0.2f, 1.0f));
    doc.Parse(RecordOf(leaves).c_str());
    ASSERT_TRUE(doc.HasMember("color"));
    EXPECT_EQ(doc["color"][0].GetInt(), 255);
    EXPECT_EQ(doc["color"][1].GetInt(), 0);
    EXPECT_EQ(doc["color"][2].GetInt(), 51);
    EXPECT_EQ(doc["color"][3].GetInt(), 255);
}

}  // namespace
