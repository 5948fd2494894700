/*
 * Turns a cliff model about y, letting the angle grow with each finite frame time and folding it
 * back by whole turns.
 */
#include "effects/SpinCliff.h"

#include <cmath>

namespace {
// Folding a long run's angle keeps it fine in single precision and finite
// whatever the speed.
const float kFold = static_cast<float>(200.0 * 3.14159265358979323846);
}  // namespace

SpinCliff::SpinCliff() {
    typeName = "SPINCLIFF";
    wantedModelName = "cliff";
    material.SetColor(Color(0.386f, 0.337f, 0.306f, 1.0f));
    scale = glm::vec3(0.25f, 0.125f, 0.25f);
}

SpinCliff::~SpinCliff() = default;

void SpinCliff::Update(float dt) {
    Entity3D::Update(dt);
    if (!std::isfinite(dt)) return;
    rotation.y += speed * dt;
    // The reset comes before the fold, since fmod of an infinity is NaN and would stay; at 630
    // radians the fold leaves about 1.68.
    if (!std::isfinite(rotation.y)) rotation.y = 0.0f;
    if (std::fabs(rotation.y) > kFold) rotation.y = std::fmod(rotation.y, kFold);
}

void SpinCliff::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SPINCLIFF");
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
