/*
 * Projects a world point to a window pixel and reads a pixel back, both counted from the top-left
 * corner.
 */
#include "support/ScenePixels.h"

#include "scene/SceneManager.h"

glm::ivec2 WindowPixelOf(SceneManager& scene, const glm::vec3& world, int width, int height) {
    Camera3D* camera = scene.GetCamera3D();
    const glm::vec4 clip = camera->GetProjectionMatrix() * camera->GetViewMatrix() * glm::vec4(world, 1.0f);
    // The division needs a point in front of the camera, where w is positive.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x + 1.0f) * 0.5f * width), int((1.0f - ndc.y) * 0.5f * height)};
}

Texel ReadWindowPixel(int x, int y, int height) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    Texel t{};
    // OpenGL counts rows from the bottom: in a window 100 high, y 0 reads row 99.
    GL::ReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, t.data());
    return t;
}
