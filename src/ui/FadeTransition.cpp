/*
 * Covers a state's picture with one quad whose alpha is the reverse of the base transition's
 * progress. Update lets the base advance first and then sets the alpha; Draw puts the quad on the
 * window through the scene's 2D camera.
 */
#include "ui/FadeTransition.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "render/GL.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"

FadeTransition::FadeTransition(SceneManager* newScene, const Color& colour) : scene(newScene) {
    quad = new Entity2D();
    quad->SetPosition(0.0f, 0.0f);
    quad->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    quad->scene = scene;
    quad->SetUseCameraView(false);
    quad->material.color = colour;
    quad->material.color.a = 0.0f;
}

FadeTransition::~FadeTransition() {
    delete quad;
    quad = nullptr;
}

void FadeTransition::Update(float dt) {
    Transition::Update(dt);
    // The frame that completes leaves the colour as the last one drew it.
    if (!quad || !active) return;
    // Progress 0.25 gives alpha 0.75; the clamp keeps a progress beyond 0..1 from giving an
    // invalid alpha.
    const float alpha = std::clamp(1.0f - progress, 0.0f, 1.0f);
    quad->Update(dt);
    quad->material.color.a = alpha;
}

void FadeTransition::Draw() {
    if (!active || !quad || !scene) return;
    scene->currentFramebuffer = nullptr;  // straight to the window
    scene->camera2D.UpdateProjection();
    scene->projectionMatrix = scene->camera2D.GetProjectionMatrix();
    // Without this, depth left by the scene could hide parts of the quad.
    GL::SetDepthTestEnabled(false);
    quad->Draw(0, nullptr);
    GL::SetDepthTestEnabled(true);
}
