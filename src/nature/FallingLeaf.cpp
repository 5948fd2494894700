/*
 * Moves one leaf and builds its matrix. Each Update integrates the fall, adds the sideways swing
 * with its lift, and wraps the leaf if it has a volume. UpdateMatrix then combines position,
 * rotation and scale, with a shift against the camera for a leaf that follows it. The quad is
 * shared, so the constructor's Acquire must be matched by the destructor's Release of the same
 * kind.
 */
#include "nature/FallingLeaf.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/Random.h"
#include "nature/LeafQuad.h"
#include "nature/LeafVolume.h"
#include "render/Material.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// A value in [0, 1) from the program's random source.
float Unit() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

// x, then y, then z, as the entities apply their Euler angles.
glm::mat3 Rotation(const glm::vec3& r) {
    // GLM reads the nine values column by column. The product turns a point about z first, then y,
    // then x; with r.x at -pi/2 and r.y at 0 the local z axis points along +y, so the z spin is a
    // turn about the vertical.
    const float cx = std::cos(r.x), sx = std::sin(r.x);
    const float cy = std::cos(r.y), sy = std::sin(r.y);
    const float cz = std::cos(r.z), sz = std::sin(r.z);
    const glm::mat3 x(1, 0, 0, 0, cx, sx, 0, -sx, cx);
    const glm::mat3 y(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    const glm::mat3 z(cz, sz, 0, -sz, cz, 0, 0, 0, 1);
    return x * y * z;
}

}  // namespace

FallingLeaf::FallingLeaf(bool follows) : followsCamera(follows) {
    SetModelCopy(LeafQuad::Acquire(LeafQuad::kCorner));
    phase = Unit() * kTwoPi;
    const float size = Unit() * 2.0f + 2.0f;
    scale = glm::vec3(size);
    rotation.z = Unit() * kTwoPi;
    heading = Unit() * kTwoPi;
    rotation.x = -kTwoPi / 4.0f;
    // Weight grows with size, from -52 at size 2 towards -104 near size 4; Sway scales its lift
    // from the same value.
    acceleration = glm::vec3(0.0f, -26.0f * size, 0.0f);
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("leaf", true);
    material.SetAlphaDiscardLimit(0.5f);
    material.SetUnlit(true);
    useFrustumCulling = false;
}

FallingLeaf::~FallingLeaf() {
    // The shared quad is no copy of ours: the entity must not free it.
    if (!ownsModelCopy) model = nullptr;
    LeafQuad::Release(LeafQuad::kCorner);
}

void FallingLeaf::Update(float dt) {
    Entity3D::Update(dt);
    // The lift from Sway is added after this step, so it waits for the next frame's Integrate; the
    // wrap comes last to judge the final height.
    Integrate(dt);
    Sway(dt);
    if (volume) WrapInVolume();
    rotation.z += 0.5f * dt;
}

void FallingLeaf::Sway(float dt) {
    phase += 2.0f * dt;
    // A long frame folds in one step, however long.
    if (phase > kTwoPi) phase = std::fmod(phase, kTwoPi);
    // The fmod of an infinite phase is NaN, which would spread into the position; it restarts at 0
    // instead.
    if (!std::isfinite(phase) || phase < 0.0f) phase = 0.0f;
    const float s = std::sin(phase);
    const float d = swayMagnitude * s * dt;
    position.x += std::cos(heading) * d;
    position.z += std::sin(heading) * d;
    rotation.y = 0.45f * s;
    // Two negative factors make an upward push: at size 2 and full swing it is 1.15 * 52 * dt =
    // 59.8 * dt.
    accelerationAccumulator.y += std::fabs(s) * (liftFactor * acceleration.y) * dt;
}

void FallingLeaf::WrapInVolume() {
    const float halfWidth = volume->width * 0.5f, halfHeight = volume->height * 0.5f;
    const float halfDepth = volume->depth * 0.5f;
    if (position.y < -halfHeight) {
        if (followsCamera && FindScene())
            followOffset = volume->position + 10.0f * scene->camera3D.velocity;
        velocity.y = 0.0f;
        position.y = halfHeight;
        // The sides are folded only on a wrap at the bottom, so a leaf may drift past them while
        // it falls.
        if (position.x > halfWidth) position.x = -halfWidth;
        if (position.x < -halfWidth) position.x = halfWidth;
        if (position.z < -halfDepth) position.z = halfDepth;
        if (position.z > halfDepth) position.z = -halfDepth;
    }
    // The strict test leaves a leaf that was just put exactly at the top where it is.
    if (position.y > halfHeight) position.y = -halfHeight;
}

void FallingLeaf::UpdateMatrix() {
    if (customMatrix) {
        modelMatrix = customMatrixValue;
        return;
    }
    glm::mat4 m(1.0f);
    if (customTranslation)
        m = customTranslationMatrix;
    else
        m[3] = glm::vec4(position, 1.0f);
    if (customRotation) {
        m = m * customRotationMatrix;
    } else {
        const glm::mat3 r = glm::mat3(m) * Rotation(rotation);
        // Only the first three columns are written, which keeps the translation in the fourth.
        for (int c = 0; c < 3; ++c) m[c] = glm::vec4(r[c], 0.0f);
    }
    if (customScale) {
        m = m * customScaleMatrix;
    } else {
        m[0] *= scale.x;
        m[1] *= scale.y;
        m[2] *= scale.z;
    }
    if (customOrigin)
        m = m * customOriginMatrix;
    else if (origin != glm::vec3(0.0f))
        m = glm::translate(m, -origin);
    if (followsCamera && FindScene()) m = glm::translate(m, followOffset - scene->camera3D.position);
    if (parent && inheritParentTransform) m = parent->modelMatrix * m;
    modelMatrix = m;
    matrixDirty = true;
}
