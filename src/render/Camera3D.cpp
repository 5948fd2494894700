#include "render/Camera3D.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "render/FiniteMatrix.h"
#include "app/Random.h"

namespace {

glm::vec4 Row(const glm::mat4& m, int k) { return glm::vec4(m[0][k], m[1][k], m[2][k], m[3][k]); }

float CurveValue(const std::vector<float>& curve, float p) {
    // NaN goes on to the caller, which stops the shake; the index is clamped
    // in float so the conversion stays defined for any p.
    if (std::isnan(p)) return p;
    const float last = static_cast<float>(curve.size() - 1);
    const int i = static_cast<int>(std::min(std::max(std::floor(p), 0.0f), last));
    const int j = std::min(i + 1, static_cast<int>(curve.size()) - 1);
    if (i == j) return curve[i];
    return curve[i] + (curve[j] - curve[i]) * (p - static_cast<float>(i));
}
}  // namespace

void Camera3D::Set(float newZoom, const glm::vec3& newPosition, const glm::vec3& newLookTarget) {
    position = targetPosition = newPosition;
    lookTarget = targetLookTarget = newLookTarget;
    orthographic = false;
    zoom = newZoom;
}

void Camera3D::UpdateProjection(int width, int height) {
    // A minimised window may report a size of 0: a one-pixel extent keeps the
    // aspect finite.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    glm::mat4 projection;
    if (orthographic) {
        // Bottom is the positive extent: world y points down the screen here.
        projection = glm::ortho(-w / 2.0f / zoom, w / 2.0f / zoom, h / 2.0f / zoom, -h / 2.0f / zoom,
                                nearPlane, farPlane);
    } else {
        projection = glm::perspective(fieldOfView / zoom, w / h, nearPlane, farPlane);
    }
    // A zoom of 0, a zero field of view or equal clip distances give no
    // usable matrix; holding the last one keeps later frames from inheriting
    // NaN through the scene's copies.
    if (IsFiniteMatrix(projection)) projectionMatrix = projection;
}

void Camera3D::UpdateView() {
    const glm::mat4 view = glm::lookAt(position, lookTarget, up);
    // An eye on its own look target, or an up vector along the view, has no
    // orientation: keep the last one rather than spread NaN.
    if (IsFiniteMatrix(view)) viewMatrix = view;
}

void Camera3D::FollowSpring(glm::vec3& current, glm::vec3& currentVelocity, glm::vec3& previous,
                            glm::vec3& currentAcceleration, const glm::vec3& target, float dt) {
    const glm::vec3 offset = current - target;
    const float d = glm::length(offset);
    if (springEnabled) {
        if (d != 0.0f) currentAcceleration += (offset / d) * (-stiffness * d);
        previous = currentVelocity;
        glm::vec3 change = currentAcceleration * dt;
        const float changeLength = glm::length(change);
        // A stiff spring would otherwise overshoot further every frame.
        if (changeLength > d) change *= d / changeLength;
        currentVelocity += change;
        const glm::vec3 step = (currentVelocity + previous) * dt * 0.5f;
        if (!lockX) current.x += step.x;
        if (!lockY) current.y += step.y;
        if (!lockZ) current.z += step.z;
        currentAcceleration = glm::vec3(0.0f);
        if (dragX != 1.0f) currentVelocity.x *= std::pow(dragX, dt);
        if (dragY != 1.0f) currentVelocity.y *= std::pow(dragY, dt);
        if (dragZ != 1.0f) currentVelocity.z *= std::pow(dragZ, dt);
    } else {
        current = target;
    }
    // Never taken off again: with the spring on, the spring pulls the camera
    // back, which is the shake's feel.
    current += shakeOffset;
}

void Camera3D::UpdatePositionFollow(float dt) {
    FollowSpring(position, velocity, previousVelocity, acceleration, targetPosition, dt);
}

void Camera3D::UpdateTargetFollow(float dt) {
    FollowSpring(lookTarget, lookVelocity, previousLookVelocity, lookAcceleration, targetLookTarget, dt);
}

void Camera3D::Shake(float duration, float frequency, float magnitude) {
    shakeTimeLeft = shakeDuration = duration;
    shakeFrequency = frequency;
    shakeMagnitude = magnitude;
    const float samples = duration * frequency;
    // Negative or NaN products give no samples; the clamp keeps the
    // conversion defined.
    const int n = samples >= 1.0f ? static_cast<int>(std::min(samples, static_cast<float>(INT_MAX / 4))) : 0;
    shakeCurveX.clear();
    shakeCurveY.clear();
    shakeCurveZ.clear();
    shakeCurveX.reserve(n);
    shakeCurveY.reserve(n);
    shakeCurveZ.reserve(n);
    for (int k = 0; k < n; ++k) {
        shakeCurveX.push_back(RandomFloat(-1.0f, 1.0f));
        shakeCurveY.push_back(RandomFloat(-1.0f, 1.0f));
        shakeCurveZ.push_back(RandomFloat(-1.0f, 1.0f));
    }
}

glm::vec3 Camera3D::GetShakeOffset() const {
    // Fewer than two samples leave nothing to interpolate between, and a
    // zero duration no place on the curve: such a shake stays still.
    if (!(shakeDuration > 0.0f)) return glm::vec3(0.0f);
    const float f = shakeTimeLeft / shakeDuration;
    const float fade = shakeTimeLeft > 0.0f ? f : 0.0f;
    const std::vector<float>* curves[3] = {&shakeCurveX, &shakeCurveY, &shakeCurveZ};
    glm::vec3 offset(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const std::vector<float>& curve = *curves[axis];
        if (curve.size() < 2) continue;
        const float p = static_cast<float>(curve.size() - 2) * (1.0f - f);
        offset[axis] = CurveValue(curve, p) * fade * shakeMagnitude;
    }
    return offset;
}

void Camera3D::UpdateShake(float dt) {
    if (shakeTimeLeft > 0.0f) {
        shakeTimeLeft -= dt;
        shakeOffset = GetShakeOffset();
        if (std::isnan(shakeOffset.x) || std::isnan(shakeOffset.y) || std::isnan(shakeOffset.z)) {
            shakeTimeLeft = 0.0f;
            shakeOffset = glm::vec3(0.0f);
        }
    } else {
        shakeMagnitude = 0.0f;
        shakeOffset = glm::vec3(0.0f);
        shakeTimeLeft = 0.0f;
        shakeDuration = 0.0f;
    }
}

std::vector<glm::vec4> Camera3D::GetFrustumPlanes() const {
    const glm::mat4 m = projectionMatrix * viewMatrix;
    const glm::vec4 r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    std::vector<glm::vec4> planes = {r3 - r0, r3 + r0, r3 + r1, r3 - r1, r3 - r2, r3 + r2};
    for (glm::vec4& plane : planes) {
        const float length = glm::length(glm::vec3(plane));
        // A plane without a normal culls nothing; leave it as it is.
        if (length > 0.0f) plane /= length;
    }
    return planes;
}
