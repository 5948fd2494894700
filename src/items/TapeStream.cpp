/*
 * Sets up an anchored rope, folds its loose particles onto the first one and, while active, adds
 * wave forces to the near half after each rope step.
 */
#include "items/TapeStream.h"

#include <algorithm>
#include <cmath>

#include "nature/RopeParticle.h"

namespace {

const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

TapeStream::TapeStream() {
    RopeParameters params;
    params.color = kBlack;
    params.thickness = 0.05f;
    params.startAnchor = true;
    params.endAnchor = true;
    params.gravityMagnitude = 0.4f;
    Setup(10.0f, 0.25f, params);
    material.SetColor(kBlack);
    if (particles.size() < 2) return;
    RopeParticle* first = particles.front();
    particles.back()->position += glm::vec3(0.0f, -5.0f, 1.0f);
    // Both ends are left out: of forty particles, 1 to 38 move. Current and previous position are
    // set alike, so that the fold itself leaves no difference between them.
    for (size_t i = 1; i + 1 < particles.size(); ++i) {
        particles[i]->position = first->position;
        particles[i]->previousPosition = first->position;
    }
    SetVisible(false);
}

TapeStream::~TapeStream() = default;

void TapeStream::Update(float dt) {
    Rope::Update(dt);
    if (!active) {
        SetVisible(false);
        kicked = false;
        return;
    }
    const size_t waving = std::min(particles.size(), static_cast<size_t>(kWaving));
    if (!kicked)
        for (size_t i = 0; i < waving; ++i) particles[i]->acceleration.y += 0.02f;
    SetVisible(true);
    // A NaN or infinite dt would stay in the phase through every later addition.
    if (std::isfinite(dt)) wavePhase += 17.0f * dt;
    for (size_t i = 0; i < waving; ++i) {
        const float a = std::sin(5.0f * static_cast<float>(i) + wavePhase);
        particles[i]->acceleration.x -= 0.01f;
        particles[i]->acceleration.z += 0.1f * a;
        // The absolute value makes both halves of the wave lift.
        particles[i]->acceleration.y += std::fabs(0.03f * a);
    }
    kicked = true;
}
