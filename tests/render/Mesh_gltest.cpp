/*
 * Loads a one-quad OBJ file, draws it twice with instancing in a real GL context and checks the
 * pixels read back. The file passes through `ModelData` into the GL buffers of its `MeshData`,
 * tangents are generated from positions and uvs, and a small shader turns normals or tangents into
 * colours in an offscreen framebuffer. The window has to come first, since loading the mesh
 * already creates GL objects, and attributes must be set up while the mesh's vertex array is
 * bound.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/RenderFixtures.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

// Draws the mesh twice through per-instance model matrices, showing either
// its normals or its tangents as colours.
const char* const kVertex =
    "#version 150\n"
    "in vec3 aPos; in vec3 aNormal; in vec4 aTangent;\n"
    "in vec4 aColA; in vec4 aColB; in vec4 aColC; in vec4 aColD;\n"
    "uniform int uShowTangent; out vec3 vColour;\n"
    "void main() {\n"
    "  gl_Position = mat4(aColA, aColB, aColC, aColD) * vec4(aPos, 1.0);\n"
    "  vColour = (uShowTangent == 1 ? aTangent.xyz : aNormal) * 0.5 + 0.5;\n"
    "}\n";
const char* const kFragment =
    "#version 150\n in vec3 vColour; out vec4 colour;\n void main() { colour = vec4(vColour, 1.0); }\n";

TEST(MeshGlTest, AnObjModelDrawsInstancedWithItsNormalsAndTangents) {
    GlWindow window(64, 32);
    ASSERT_TRUE(window.Ok()) << SDL_GetError();
    // A new context starts with GL's default state, so values cached from before must be forgotten
    // or needed calls could be skipped as repeats.
    GL::ResetStateCache();
    TempDir dir;
    LogCapture log;
    // A unit quad in x-y facing +z, u along +x, its two triangles sharing
    // two vertices.
    WriteWholeFile(dir.File("quad.obj"),
                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                   "vn 0 0 1\n"
                   "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
    ModelData model;
    model.Load(true, dir.File("quad.obj"));
    ASSERT_NE(model.mesh, nullptr);
    MeshData& mesh = *model.mesh;
    // Two triangles give 6 indices, but the shared corners leave only 4 vertices: 12 position
    // floats and, with four components each, 16 tangent floats.
    ASSERT_EQ(mesh.indices.size(), 6u);
    ASSERT_EQ(mesh.positions.size(), 12u);
    mesh.GenerateTangents();
    ASSERT_EQ(mesh.tangents.size(), 16u);

    const GLuint program = CompileProgram(kVertex, kFragment);
    auto attribute = [&](const char* name) {
        const GLint location = GL::GetAttribLocation(program, name);
        EXPECT_GE(location, 0) << name;
        return static_cast<GLuint>(location);
    };
    // Instance 0 on the left half, instance 1 on the right: scale 0.8 and a
    // shift, one matrix column per buffer.
    const float columns[4][8] = {{0.8f, 0, 0, 0, 0.8f, 0, 0, 0},
                                 {0, 0.8f, 0, 0, 0, 0.8f, 0, 0},
                                 {0, 0, 1, 0, 0, 0, 1, 0},
                                 {-0.9f, -0.4f, 0, 1, 0.1f, -0.4f, 0, 1}};
    GLuint instanceBuffers[4] = {};
    GL::BindVertexArray(mesh.vertexArray);
    // The attribute pointer takes the array buffer bound at that moment, so the buffer is bound
    // first. A stride of 0 means tightly packed.
    auto bindStream = [&](GLuint buffer, const char* name, GLint components, GLsizei stride) {
        const GLuint location = attribute(name);
        GL::BindArrayBuffer(buffer, true);
        GL::EnableVertexAttribArray(location);
        GL::VertexAttribPointer(location, components, stride);
        return location;
    };
    bindStream(mesh.positionBuffer, "aPos", 3, 0);
    bindStream(mesh.normalBuffer, "aNormal", 3, 0);
    bindStream(mesh.tangentBuffer, "aTangent", 4, 0);
    const char* const columnNames[4] = {"aColA", "aColB", "aColC", "aColD"};
    for (int c = 0; c < 4; ++c) {
        GL::GenBuffers(&instanceBuffers[c]);
        GL::BindArrayBuffer(instanceBuffers[c], true);
        GL::BufferData(GL_ARRAY_BUFFER, sizeof columns[c], columns[c], GL_STATIC_DRAW);
        // Each step is 16 bytes, one column of four floats, and advances per instance rather than
        // per vertex, so all corners of a quad share one matrix.
        GL::SetInstancedAttribute(bindStream(instanceBuffers[c], columnNames[c], 4, 16));
    }

    Framebuffer target;
    ASSERT_GT(target.Create(64, 32, true, false), 0);
    struct Case {
        int showTangent;
        Rgba expected;
    };
    // The normal is +z. The tangent has the sense the shaders expect
    // (e2 dv1 - e1 dv2): -x for this layout.
    const Case cases[] = {{0, {128, 128, 255, 255}}, {1, {0, 128, 128, 255}}};
    // The shader maps -1..1 to 0..1, so the normal (0, 0, 1) becomes (0.5, 0.5, 1), about 128,
    // 128, 255, and the tangent (-1, 0, 0) becomes 0, 128, 128.
    for (const Case& c : cases) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, target.name);
        GL::Viewport(64, 32);
        // The shader writes alpha 1, so a cleared alpha of 0 marks the pixels nothing was drawn
        // to.
        GL::ClearColor(0, 0, 0, 0);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        GL::UseProgram(program);
        GL::Uniform1i(GL::GetUniformLocation(program, "uShowTangent"), c.showTangent);
        GL::BindVertexArray(mesh.vertexArray);
        GL::DrawElementsInstanced(static_cast<GLsizei>(mesh.indices.size()), 2);
        GL::BindVertexArray(0);
        const auto texels = ReadTexels(target.colorTexture.GetTextureId(), GL_TEXTURE_2D, 64, 32);
        // Instance 0 covers x from -0.9 to -0.1, pixels 3.2 to 28.8, and instance 1 pixels 35.2 to
        // 60.8, both in rows 9.6 to 22.4. Columns 16 and 48 of row 16 lie well inside.
        for (int x : {16, 48}) {
            const Texel& t = texels[static_cast<size_t>(16 * 64 + x)];
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(t[k], c.expected[k], 2) << "instance at x " << x << ", channel " << k;
        }
        // Between and around the instances nothing is drawn.
        EXPECT_EQ(texels[static_cast<size_t>(16 * 64 + 32)][3], 0);
        // Row 2 lies below both quads, while column 32 above falls in the gap between them.
        EXPECT_EQ(texels[static_cast<size_t>(2 * 64 + 16)][3], 0);
    }
    GL::UseProgram(0);
    for (GLuint& buffer : instanceBuffers) GL::DeleteBuffers(&buffer);
    GL::DeleteProgram(program);
    EXPECT_FALSE(GL::CheckError()) << log.Text();
}

}  // namespace
