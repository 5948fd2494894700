#pragma once
#include <glm/glm.hpp>

// The camera of a scene's screen-space layer: an orthographic projection over
// the window in pixels with y pointing down, and a spring that moves the
// position and rotation smoothly towards targets the game sets. A plain value
// object; the owning scene advances the follow and rebuilds the matrices.
class Camera2D {
public:
    Camera2D() = default;
    Camera2D(const Camera2D&) = default;
    Camera2D& operator=(const Camera2D&) = default;
    virtual ~Camera2D() = default;

    // Jumps to (x, y) with no spring travel, takes the rotation and zoom, and
    // centres on the current window.
    void Set(float rotation, float zoom, float x, float y);

    void UpdateProjection();
    void UpdateView();

    void UpdatePositionFollow(float dt);
    void UpdateRotationFollow(float dt);

    glm::mat4 GetProjectionMatrix() const { return projectionMatrix; }
    glm::mat4 GetViewMatrix() const { return viewMatrix; }

    bool followEnabled = true;  // the scene runs the follow steps only when set
    bool lockX = false;
    bool lockY = false;
    bool snapToPixels = false;
    bool positionFollowing = true;
    bool positionSpring = true;   // off: the position jumps to its target
    bool rotationSpring = false;  // off: the rotation jumps to its target

    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::vec2 centre{0.0f};  // half the window size

    float rotation = 0.0f;  // radians about the screen's z axis
    float rotationVelocity = 0.0f;
    float previousRotationVelocity = 0.0f;
    float rotationAcceleration = 0.0f;
    float rotationDrag = 1.0f;  // velocity factor per second; 1 keeps it all
    float targetRotation = 0.0f;
    float rotationStiffness = 0.0f;

    glm::vec2 position{0.0f};  // pixels
    glm::vec2 velocity{0.0f};
    glm::vec2 previousVelocity{0.0f};
    glm::vec2 acceleration{0.0f};
    float dragX = 1.0f;
    float dragY = 1.0f;
    glm::vec2 targetPosition{0.0f};
    float stiffness = 1.0f;

    float zoom = 1.0f;
    float farPlane = 10.0f;
};
