#pragma once
#include <vector>

#include <glm/glm.hpp>

// The camera of a scene's world: perspective or orthographic, with springs
// that carry the eye position and the look target towards targets the game
// sets, and random shakes. A plain value object; the owning scene advances
// the shake and the follows every frame and rebuilds the matrices to draw.
class Camera3D {
public:
    Camera3D() = default;
    Camera3D(const Camera3D&) = default;
    Camera3D& operator=(const Camera3D&) = default;
    virtual ~Camera3D() = default;

    // A cut: position and look target land on their targets at once.
    void Set(float zoom, const glm::vec3& position, const glm::vec3& lookTarget);

    // width and height are those of the target being rendered.
    void UpdateProjection(int width, int height);
    void UpdateView();

    void UpdateShake(float dt);
    void UpdatePositionFollow(float dt);
    void UpdateTargetFollow(float dt);

    // A new shake replaces a running one.
    void Shake(float duration, float frequency, float magnitude);
    glm::vec3 GetShakeOffset() const;

    // Right, left, bottom, top, far, near as (nx, ny, nz, d) with a unit
    // normal; a sphere is outside when nx*x + ny*y + nz*z + d <= -radius for
    // any of them.
    std::vector<glm::vec4> GetFrustumPlanes() const;

    glm::mat4 GetViewMatrix() const { return viewMatrix; }
    glm::mat4 GetProjectionMatrix() const { return projectionMatrix; }

    float* GetZoomPtr() { return &zoom; }  // zoom tweens write through this
    void SetZoom(float value) { zoom = value; }

    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    bool springEnabled = true;  // off: position and look target sit on their targets
    bool orthographic = false;

    // Stored as 45 but used as radians: the game's zoom tweens are tuned to
    // the angle this gives, so it stays as it is.
    float fieldOfView = 45.0f;
    float nearPlane = 1.0f;
    float farPlane = 2000.0f;

    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};

    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 previousVelocity{0.0f};
    glm::vec3 acceleration{0.0f};
    // Velocity factors per second, shared by both springs.
    float dragX = 0.001f;
    float dragY = 0.001f;
    float dragZ = 0.001f;
    glm::vec3 targetPosition{0.0f};

    glm::vec3 lookTarget{0.0f};
    glm::vec3 lookVelocity{0.0f};
    glm::vec3 previousLookVelocity{0.0f};
    glm::vec3 lookAcceleration{0.0f};
    glm::vec3 targetLookTarget{0.0f};

    float stiffness = 10.0f;  // shared by both springs
    float zoom = 1.0f;        // divides the field of view and the orthographic extents

    float shakeTimeLeft = 0.0f;  // seconds
    float shakeDuration = 0.0f;
    float shakeFrequency = 0.0f;  // curve samples per second
    std::vector<float> shakeCurveX;  // values in [-1, 1)
    std::vector<float> shakeCurveY;
    std::vector<float> shakeCurveZ;
    float shakeMagnitude = 0.0f;
    glm::vec3 shakeOffset{0.0f};  // added to position and look target every follow

private:
    void FollowSpring(glm::vec3& current, glm::vec3& currentVelocity, glm::vec3& previous,
                      glm::vec3& currentAcceleration, const glm::vec3& target, float dt);
};
