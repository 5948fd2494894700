/*
 * Checks how a Shader stores uniform and attribute locations, copies the lighting ones into plain
 * fields, and gives up its program when deleted. Locations are fed in by hand, and GL calls go to
 * a recorder whose Take returns them as text. The recorder is created before the Shader in each
 * test, so it is there for the Shader's whole life.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "support/RecordingGL.h"

namespace {

TEST(ShaderTest, TablesKeepOnlyRealLocations) {
    RecordingGL gl;
    Shader shader;
    // Location 0 is valid in GL and must not be mistaken for a missing entry; only -1 means
    // absent.
    shader.SetUniformLocation("fogDensity", 0);
    shader.SetUniformLocation("fogDensity", -1);  // absent in a later lookup: keeps the first
    shader.SetUniformLocation("fogColor", -1);
    shader.SetAttributeLocation("vertexColor", 3);
    // A later real location replaces the earlier one, unlike the -1 above.
    shader.SetAttributeLocation("vertexColor", 4);

    EXPECT_EQ(shader.GetUniformLocation("fogDensity"), 0);
    EXPECT_EQ(shader.GetUniformLocation("fogColor"), -1);
    EXPECT_EQ(shader.GetAttributeLocation("vertexColor"), 4);
    EXPECT_EQ(shader.GetUniformLocation("vertexColor"), -1);  // the tables are separate
    EXPECT_EQ(shader.GetAttributeLocation("fogDensity"), -1);
}

TEST(ShaderTest, LightingCacheHoldsMinusOneForWhatTheShaderLacks) {
    RecordingGL gl;
    Shader shader;
    // Until CacheLightingUniforms runs the fields hold 0, which is also a legal location.
    EXPECT_EQ(shader.cameraPositionLocation, 0);
    EXPECT_EQ(shader.spotLightCountLocation, 0);
    shader.SetUniformLocation(ShaderKeys::CameraPositionUniform, 6);
    shader.SetUniformLocation(ShaderKeys::SpotLightCountUniform, 0);
    shader.CacheLightingUniforms();
    EXPECT_EQ(shader.cameraPositionLocation, 6);
    EXPECT_EQ(shader.spotLightCountLocation, 0);
    // GL ignores uploads to -1, while a leftover 0 would write to whichever uniform sits there.
    for (int location : {shader.ambientSamplerLocation, shader.ambientStrengthLocation, shader.ambientColorLocation,
                         shader.directionalLightCountLocation, shader.directionalLightDirectionsLocation,
                         shader.directionalLightColorsLocation, shader.pointLightPositionsLocation,
                         shader.pointLightColorsLocation, shader.pointLightInvRadiiLocation,
                         shader.pointLightDistanceOffsetLocation, shader.pointLightCountLocation,
                         shader.spotLightPositionsLocation, shader.spotLightDirectionsLocation,
                         shader.spotLightColorsLocation, shader.spotLightInvRadiiLocation,
                         shader.spotLightCutoffsLocation, shader.spotLightOuterCutoffsLocation})
        EXPECT_EQ(location, -1);
}

// Deleting the current program leaves none current, and the wrapper's cache
// knows it: making the same name current again is not skipped.
TEST(ShaderTest, DeletingTheCurrentProgramLeavesNoneCurrent) {
    RecordingGL gl;
    // Allocated on the heap so that the destructor runs between the two Take calls.
    auto* shader = new Shader();
    const GLuint program = shader->GetProgram();
    ASSERT_NE(program, 0u);
    GL::UseProgram(program);
    gl.Take();
    delete shader;
    EXPECT_EQ(gl.Take(), (std::vector<std::string>{"UseProgram(0)", "DeleteProgram(" + std::to_string(program) + ")"}));
    EXPECT_TRUE(GL::UseProgram(program));
}

}  // namespace
