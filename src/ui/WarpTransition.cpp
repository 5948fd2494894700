/*
 * Draws a two-colour warp over the screen, with a strength taken afresh from the transition's
 * progress on each draw. It starts at progress 1, the weak end of the effect.
 */
#include "ui/WarpTransition.h"

#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

WarpTransition::WarpTransition(SceneManager* newScene, const Color& colourA) : scene(newScene), colorA(colourA) {
    duration = 0.0f;
    elapsed = 0.0f;
    progress = 1.0f;
}

void WarpTransition::Draw() {
    // Without a scene there is no camera to take the projection from.
    if (!active || !scene) return;
    // Falls in a straight line from 5.5 at progress 0 through 3 at 0.5 to 0.5 at progress 1.
    magnitude = (1.0f - progress) * 5.0f + 0.5f;
    scene->camera2D.UpdateProjection();
    scene->projectionMatrix = scene->camera2D.GetProjectionMatrix();

    Shader* shader = ShaderLibrary::GetInstance()->GetShader("WarpColor");
    if (!shader) return;
    // The program must be current before the uniforms are set, since glUniform calls act on the
    // program in use.
    GL::UseProgram(shader->GetProgram());
    GL::Uniform1f(shader->GetUniformLocation("magnitude"), magnitude);
    GL::Uniform4f(shader->GetUniformLocation("colorA"), colorA.r, colorA.g, colorA.b, colorA.a);
    GL::Uniform4f(shader->GetUniformLocation("colorB"), colorB.r, colorB.g, colorB.b, colorB.a);
    GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), 1.0f);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);

    Texture2D* map = ResourceManager::GetInstance()->GetTexture("warp_displace", true);
    // The program is already bound here, so it is released before leaving.
    if (!map) {
        GL::UseProgram(0);
        return;
    }
    // Colour A over a transparent colour B: the state shows where B is.
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 identity(1.0f);
    DrawScreenQuadPass(map, shader, true, 10.0f, true, false, identity, identity);
}
