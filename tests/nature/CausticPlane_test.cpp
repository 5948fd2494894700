// The caustic plane without a window: its drift and what it hands its
// shader.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "nature/CausticPlane.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "support/RecordingGL.h"

namespace {

class CausticPlaneTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    RecordingGL gl;
};

// The offset drifts 0.0125 a second along both axes; the displacement map
// goes to unit 1 beside the colour, offset and magnitude.
TEST_F(CausticPlaneTest, TheOffsetDriftsAndReachesTheShader) {
    CausticPlane plane;
    EXPECT_TRUE(plane.material.unlit);
    EXPECT_EQ(plane.GetTypeName(), "CAUSTICPLANE");
    for (int frame = 0; frame < 8; ++frame) plane.Update(0.5f);
    EXPECT_FLOAT_EQ(plane.textureOffset.x, 0.05f);
    EXPECT_FLOAT_EQ(plane.textureOffset.y, 0.05f);

    plane.material.color = Color(0.25f, 0.5f, 0.75f, 1.0f);
    plane.displacementMagnitude = 0.01f;
    Shader shader;
    shader.SetUniformLocation("displaceSampler", 4);
    shader.SetUniformLocation("diffuseValue", 5);
    shader.SetUniformLocation("texCoordOffset", 6);
    shader.SetUniformLocation("displaceMagnitude", 7);
    gl.Take();
    plane.SetShaderUniforms(&shader);
    const auto calls = gl.Take();
    const std::set<std::string> made(calls.begin(), calls.end());
    EXPECT_TRUE(made.count("ActiveTexture(" + std::to_string(GL_TEXTURE1) + ")"));
    EXPECT_TRUE(made.count("Uniform1i(4, 1)"));
    EXPECT_TRUE(made.count("Uniform4f(5, 0.25, 0.5, 0.75, 1)"));
    EXPECT_TRUE(made.count("Uniform2f(6, 0.05, 0.05)"));
    EXPECT_TRUE(made.count("Uniform1f(7, 0.01)"));
}

}  // namespace
