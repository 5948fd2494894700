/*
 * Tilts a shared leaf quad gently round a base rotation. Update rebuilds the shown rotation from
 * baseRotation each frame, so lasting changes go through SetRotation or the pointer from
 * GetRotation, and show at the next Update.
 */
#include "nature/LeafPlane.h"

#include <cmath>

#include "app/Random.h"
#include "nature/LeafQuad.h"
#include "render/ResourceManager.h"

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

LeafPlane::LeafPlane() {
    typeName = "LEAF_PLANE";
    SetModelCopy(LeafQuad::Acquire(LeafQuad::kCentred));
    phase = static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * kTwoPi;
    scale = glm::vec3(20.0f);
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("leafPlane", true);
    material.SetAlphaDiscardLimit(0.5f);
    material.SetVertexLit(true);
}

LeafPlane::~LeafPlane() {
    // A model set later through the scene keys is the resource manager's;
    // the shared quad is no copy of ours either.
    if (!ownsModelCopy) model = nullptr;
    LeafQuad::Release(LeafQuad::kCentred);
}

void LeafPlane::Update(float dt) {
    Entity3D::Update(dt);
    phase += 0.25f * dt;
    if (phase >= kTwoPi) phase = std::fmod(phase, kTwoPi);
    if (!std::isfinite(phase) || phase < 0.0f) phase = 0.0f;
    // Sine and cosine keep the tilt's size at 0.125 while its direction goes round: (0, 0, 0.125)
    // at phase 0, (0.125, 0, 0) at pi/2.
    wobble = glm::vec3(0.125f * std::sin(phase), 0.0f, 0.125f * std::cos(phase));
    rotation = baseRotation + wobble;
}

void LeafPlane::SetRotation(float x, float y, float z) { baseRotation = glm::vec3(x, y, z); }

// Writes through this pointer change the base, without the wobble mixed in.
glm::vec3* LeafPlane::GetRotation() { return &baseRotation; }
