/*
 * Sweeps a magnitude over time and feeds it, with two colours, to a full-screen shader pass.
 * SetColor restarts the sweep, Update derives magnitude from the elapsed time, and Draw clears the
 * target and runs the pass with the current values.
 */
#include "effects/WarpBackground.h"

#include <glm/mat4x4.hpp>

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

WarpBackground::WarpBackground() = default;

WarpBackground::~WarpBackground() = default;

void WarpBackground::SetColor(float newDuration, const Color& colour) {
    colorB = colorA;
    colorA = colour;
    elapsed = 0.0f;
    duration = newDuration;
    // Set here as well, so that a draw before the next Update already shows the start of the
    // sweep.
    magnitude = -1.0f;
}

void WarpBackground::Update(float dt) {
    Entity3D::Update(dt);
    // With a duration of 2, one elapsed second gives 1 / 2 x 5 - 1 = 1.5. A duration of 0 fails
    // this test at once, so nothing is divided by it and magnitude goes straight to 4.
    if (elapsed < duration) {
        elapsed += dt;
        // The last step may overshoot 4; the next update settles it.
        magnitude = elapsed / duration * 5.0f - 1.0f;
    } else {
        magnitude = 4.0f;
    }
}

void WarpBackground::Draw(char, Entity*) {
    if (!visible) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("WarpColor");
    if (!shader) return;
    GL::SetBlendEnabled(true);
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::UseProgram(shader->GetProgram());
    GL::Uniform1f(shader->GetUniformLocation("magnitude"), magnitude);
    GL::Uniform4f(shader->GetUniformLocation("colorA"), colorA.r, colorA.g, colorA.b, colorA.a);
    GL::Uniform4f(shader->GetUniformLocation("colorB"), colorB.r, colorB.g, colorB.b, colorB.a);

    Texture2D* map = ResourceManager::GetInstance()->GetTexture("warp_displace", true);
    // Name 0 is the window's own framebuffer, used when the scene has none current.
    GLuint target = 0;
    if (scene && scene->currentFramebuffer) target = scene->currentFramebuffer->name;
    GL::BindFramebuffer(GL_FRAMEBUFFER, target);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Without its map the shader would sample nothing bound; the cleared
    // target is the honest picture then.
    if (map) {
        const glm::mat4 identity(1.0f);
        DrawScreenQuadPass(map, shader, true, 100.0f, false, false, identity, identity);
    }
    GL::UseProgram(0);
    GL::SetBlendEnabled(false);
}
