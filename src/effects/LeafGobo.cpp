#include "effects/LeafGobo.h"

#include <cmath>

#include "app/Random.h"
#include "render/ResourceManager.h"

LeafGobo::LeafGobo() {
    wantedModelName = "leafGobo";
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("leaf_gobo", true);
    material.SetUnlit(true);
    material.SetAlphaDiscardLimit(0.025f);
    phase = static_cast<float>(RandomDouble(0.0, 2.0 * M_PI));
}

LeafGobo::~LeafGobo() = default;

void LeafGobo::Update(float dt) {
    Entity3D::Update(dt);
    phase += 0.25f * dt;
    // The three waves share no whole period; folding by 2 pi x 100 keeps
    // the single-precision phase fine for any run while moving the sway
    // only by the fold's own step, once in many hours.
    constexpr double kFold = 200.0 * M_PI;
    if (!std::isfinite(phase)) phase = 0.0f;
    if (std::fabs(phase) > kFold) phase = static_cast<float>(std::fmod(static_cast<double>(phase), kFold));
    const double p = phase;
    rotation = glm::vec3(static_cast<float>(std::cos(0.83 * p) * 0.1), static_cast<float>(std::sin(0.91 * p) * 0.1 + M_PI),
                         std::cos(phase) * 0.05f);
}
