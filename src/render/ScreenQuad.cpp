/*
 * Draws textured or depth-tested quads from one unit square that all callers share. The square is
 * built on the first bind, and both draw paths follow the same order: bind it to the shader's
 * attributes, set the three matrices, set the blend and depth state, draw six vertices, then
 * unbind. Each path ends with no program in use, blending off and depth testing on, whatever the
 * state was before. Everything here issues GL calls, so it needs a current context.
 */
#include "render/ScreenQuad.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/Texture2D.h"

namespace {

struct ScreenQuad {
    GLuint vertexArray = 0;
    GLuint positionBuffer = 0;
    GLuint texCoordBuffer = 0;
    bool built = false;
};
ScreenQuad g_quad;

// Two triangles, (0,0) (1,0) (0,1) and (1,0) (1,1) (0,1), both counter-clockwise. The texture
// coordinates below repeat each vertex's x and y, so the two arrays must keep the same order.
const float kPositions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const float kTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1};

}  // namespace


// Creates new GL objects on every call without looking at the built flag; EnsureScreenQuad is the
// guarded way in.
void InitScreenQuad() {
    GL::GenVertexArrays(&g_quad.vertexArray);
    GL::BindVertexArray(g_quad.vertexArray);
    GL::GenBuffers(&g_quad.positionBuffer);
    GL::BindArrayBuffer(g_quad.positionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof kPositions, kPositions, GL_STATIC_DRAW);
    GL::GenBuffers(&g_quad.texCoordBuffer);
    GL::BindArrayBuffer(g_quad.texCoordBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof kTexCoords, kTexCoords, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    g_quad.built = true;
}

void EnsureScreenQuad() {
    if (!g_quad.built) InitScreenQuad();
}

void ReleaseScreenQuad() {
    if (!g_quad.built) return;
    GL::DeleteVertexArrays(&g_quad.vertexArray);
    GL::DeleteBuffers(&g_quad.positionBuffer);
    GL::DeleteBuffers(&g_quad.texCoordBuffer);
    // Back to zero names and not built, so a second release does nothing and a later bind builds
    // the quad again.
    g_quad = ScreenQuad();
}

// Attribute locations differ between shaders, so the pointers are set again on every bind. The
// shader must not be null; the draw functions check that first.
void BindScreenQuad(const Shader* shader) {
    EnsureScreenQuad();
    GL::BindVertexArray(g_quad.vertexArray);
    const int position = shader->GetAttributeLocation(ShaderKeys::VertexPositionAttribute);
    const int texCoord = shader->GetAttributeLocation(ShaderKeys::TextureCoordAttribute);
    // A location of -1 means the program has no such attribute, and that array is then left out.
    if (position > -1) {
        // The attribute pointer takes its data from the buffer bound at that moment, so this bind
        // has to come first.
        GL::BindArrayBuffer(g_quad.positionBuffer, true);
        GL::EnableVertexAttribArray(static_cast<GLuint>(position));
        GL::VertexAttribPointer(static_cast<GLuint>(position), 3, 0);
    }
    if (texCoord > -1) {
        GL::BindArrayBuffer(g_quad.texCoordBuffer, true);
        GL::EnableVertexAttribArray(static_cast<GLuint>(texCoord));
        GL::VertexAttribPointer(static_cast<GLuint>(texCoord), 2, 0);
    }
}

void UnbindScreenQuad(const Shader* shader) {
    const int position = shader->GetAttributeLocation(ShaderKeys::VertexPositionAttribute);
    const int texCoord = shader->GetAttributeLocation(ShaderKeys::TextureCoordAttribute);
    // The enable flags belong to the bound vertex array, so they are cleared before it is unbound.
    if (position > -1) GL::DisableVertexAttribArray(static_cast<GLuint>(position));
    if (texCoord > -1) GL::DisableVertexAttribArray(static_cast<GLuint>(texCoord));
    // Unbound so that no later attribute set-up lands in the shared quad.
    GL::BindVertexArray(0);
}

void DrawScreenQuad(Texture2D* texture, Shader* shader, float farPlane, bool blend, bool useGivenProjection,
                    const glm::mat4& model, const glm::mat4& projection) {
    DrawScreenQuadPass(texture, shader, false, farPlane, blend, useGivenProjection, model, projection);
}

void DrawScreenQuadPass(Texture2D* texture, Shader* shader, bool programPrepared, float farPlane, bool blend,
                        bool useGivenProjection, const glm::mat4& model, const glm::mat4& projection) {
    if (!shader) return;
    // With programPrepared the caller has already put the program in use and set these two
    // uniforms. The program is dropped at the end, so it must be put in use again before another
    // pass.
    if (!programPrepared) {
        GL::UseProgram(shader->GetProgram());
        GL::Uniform1f(shader->GetUniformLocation(ShaderKeys::AlphaMultiplier), 1.0f);
        GL::Uniform4f(shader->GetUniformLocation(ShaderKeys::DiffuseValue), 1.0f, 1.0f, 1.0f, 1.0f);
    }

    BindScreenQuad(shader);

    // The default projection fits the unit square to the whole viewport; farPlane counts only here
    // and must not be 0.
    const glm::mat4 passProjection =
        useGivenProjection ? projection : glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, farPlane);
    const glm::mat4 identity(1.0f);
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ProjectionMatrixUniform),
                         glm::value_ptr(passProjection));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ViewMatrixUniform), glm::value_ptr(identity));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ModelMatrixUniform), glm::value_ptr(model));

    if (texture) {
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindTexture2D(texture->GetTextureId());
        GL::SetMagFilter(GL_LINEAR);
        GL::SetMinFilter(GL_LINEAR);
        GL::Uniform1i(shader->GetUniformLocation(ShaderKeys::DiffuseSampler), 0);
    }

    GL::SetDepthTestEnabled(false);
    GL::SetBlendEnabled(blend);
    GL::DrawArrays(6);

    UnbindScreenQuad(shader);
    GL::UseProgram(0);
    GL::SetDepthTestEnabled(true);
    GL::SetBlendEnabled(false);
}

// The caller puts the program in use and sets its other uniforms beforehand; only the matrices are
// set here.
void DrawScreenQuadAtDepth(Shader* shader, float depth, GLenum func) {
    if (!shader) return;
    BindScreenQuad(shader);
    // The unit square onto the whole of clip space, at the depth asked.
    glm::mat4 projection(1.0f);
    projection[0][0] = 2.0f;
    projection[1][1] = 2.0f;
    projection[2][2] = 0.0f;
    // Column 2 is zero, so z comes from this column alone: depth 0.25 gives -0.5 in clip space,
    // which the default depth range maps back to 0.25. Likewise x runs from 2*0-1 = -1 to 2*1-1 =
    // 1.
    projection[3] = glm::vec4(-1.0f, -1.0f, 2.0f * depth - 1.0f, 1.0f);
    const glm::mat4 identity(1.0f);
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ProjectionMatrixUniform), glm::value_ptr(projection));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ViewMatrixUniform), glm::value_ptr(identity));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ModelMatrixUniform), glm::value_ptr(identity));
    GL::SetBlendEnabled(false);
    GL::SetDepthTestEnabled(true);
    // The quad is tested against the stored depth but leaves it unchanged.
    GL::DepthMask(false);
    GL::DepthFunc(func);
    GL::DrawArrays(6);
    GL::DepthFunc(GL_LESS);
    GL::DepthMask(true);
    UnbindScreenQuad(shader);
    GL::UseProgram(0);
}
