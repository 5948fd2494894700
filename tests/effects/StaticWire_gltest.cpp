// The static wire's colours as the GL gets them: black before it is
// switched on, a lit front from vertex 0 on afterwards, the array read by
// the "Wire" shader as "aVertexColor"; a wire without a model uploads
// nothing and survives its updates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/StaticWire.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"

namespace {

class StaticWireGlTest : public SceneGlSuite<64> {
protected:
    void SetUp() override { ASSERT_TRUE(window->Ok()); }
    void TearDown() override { EXPECT_FALSE(GL::CheckError()) << log.Text(); }

    // What the GL holds for "aVertexColor" once the wire has pointed the
    // shader at its colours: the floats of the buffer bound there, or none
    // when the attribute is off.
    static std::vector<float> Uploaded(StaticWire& wire, Shader* shader) {
        GLuint vao = 0;
        GL::GenVertexArrays(&vao);
        GL::BindVertexArray(vao);
        wire.SetShaderUniforms(shader);
        const GLuint location = static_cast<GLuint>(shader->GetAttributeLocation("vertexColor"));
        GLint enabled = GL_FALSE, buffer = 0, size = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        std::vector<float> floats;
        if (enabled == GL_TRUE && buffer != 0) {
            GL::BindArrayBuffer(static_cast<GLuint>(buffer), true);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            floats.resize(static_cast<std::size_t>(size) / sizeof(float));
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, floats.data());
        }
        GL::BindArrayBuffer(0, true);
        GL::BindVertexArray(0);
        GL::DeleteVertexArrays(&vao);
        return floats;
    }
    LogCapture log;
};

TEST_F(StaticWireGlTest, FrontRunsFromVertexZeroAndShimmers) {
    // A cable of 375 vertices, as a model file would give it.
    ModelData cable;
    cable.name = "cable";
    cable.mesh = new MeshData();
    cable.mesh->positions.assign(375 * 3, 0.0f);
    StaticWire wire(0);
    wire.SetModel(&cable);
    const std::size_t n = wire.GetColors().size();
    ASSERT_GT(n, 8u);
    wire.Update(0.1f);
    for (std::size_t i = 0; i < n; i += 4) ASSERT_EQ(wire.GetColors()[i], 0.0f);
    EXPECT_EQ(wire.GetColors()[3], 1.0f);

    wire.SwitchOn();
    wire.Update(0.001f);
    EXPECT_GE(wire.GetColors()[0], 0.5f);
    EXPECT_LE(wire.GetColors()[0], 1.5f);
    EXPECT_EQ(wire.GetColors()[n - 4], 0.0f);
    for (int i = 0; i < 1000 && wire.progress < 1.0f; ++i) wire.Update(0.05f);
    const float before = wire.GetColors()[n - 4];
    EXPECT_GT(before, 0.0f);
    wire.Update(0.05f);
    EXPECT_FLOAT_EQ(wire.progress, 1.0f);
    EXPECT_NE(wire.GetColors()[n - 4], before);
    // 375 vertices take one second at the default speed.
    EXPECT_EQ(n, 1500u);

    Shader* shader = wire.overrideShader;
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(shader->GetAttributeLocation("vertexColor"), 0);
    // This frame's colours are the ones the GL draws with.
    EXPECT_EQ(Uploaded(wire, shader), wire.GetColors());

    // A new model of fewer vertices: all black, uploaded at that size; the
    // front keeps its place and lights them on the next update.
    ModelData shorter;
    shorter.name = "shorter";
    shorter.mesh = new MeshData();
    shorter.mesh->positions.assign(10 * 3, 0.0f);
    wire.SetModel(&shorter);
    const std::vector<float> black = Uploaded(wire, shader);
    ASSERT_EQ(black.size(), 40u);
    for (std::size_t i = 0; i < black.size(); ++i) EXPECT_EQ(black[i], i % 4 == 3 ? 1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(wire.progress, 1.0f);
    wire.Update(0.05f);
    const std::vector<float> lit = Uploaded(wire, shader);
    ASSERT_EQ(lit.size(), 40u);
    EXPECT_GE(lit[36], 0.5f);
    EXPECT_EQ(lit, wire.GetColors());
    wire.SetModel(nullptr);

    // No model: no vertices, no step, no upload, no crash.
    StaticWire bare(-1);
    bare.SwitchOn();
    bare.Update(0.1f);
    bare.SetShaderUniforms(shader);
    EXPECT_TRUE(bare.GetColors().empty());
    EXPECT_EQ(bare.progress, 0.0f);
}

}  // namespace
