/*
 * Projects a world point to a window pixel through a camera set up from the visit's staging.
 */
#include "support/HubScreen.h"

#include "render/Camera3D.h"
#include "states/HubStaging.h"

glm::ivec2 HubPointOnScreen(unsigned hub, const glm::vec3& point, int width, int height) {
    const HubStaging staging = HubStaging::Of(hub);
    Camera3D camera;
    camera.Set(staging.zoom, staging.cameraPosition, staging.cameraTarget);
    camera.UpdateProjection(width, height);
    camera.UpdateView();
    const glm::vec4 clip = camera.GetProjectionMatrix() * camera.GetViewMatrix() * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip space has y up, window rows count down, hence the flip: in 800 x 600, ndc (0, 0.5)
    // gives pixel (400, 150).
    return glm::ivec2(static_cast<int>((ndc.x + 1.0f) * 0.5f * width), static_cast<int>((1.0f - ndc.y) * 0.5f * height));
}
