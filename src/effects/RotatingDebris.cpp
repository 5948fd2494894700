/*
 * Turns one debris model about y at a constant rate, keeps the angle bounded, and exposes the rate
 * to the scene record and the tweak bar.
 */
#include "effects/RotatingDebris.h"

#include <cmath>

#include "platform/TweakBar.h"

namespace {
// Folding a long run's angle here keeps it fine in single precision and
// finite whatever the speed.
const float kFold = static_cast<float>(200.0 * 3.14159265358979323846);
}

RotatingDebris::RotatingDebris(float turnSpeed) : speed(turnSpeed) {
    typeName = "ROTATINGDEBRIS";
    wantedModelName = "spiral_debris";
}

RotatingDebris::~RotatingDebris() = default;

void RotatingDebris::Update(float dt) {
    Entity3D::Update(dt);
    rotation.y += speed * dt;
    // This must come before the fold: a NaN fails the comparison below, and fmod of an infinity is
    // NaN.
    if (!std::isfinite(rotation.y)) rotation.y = 0.0f;
    // The fold is 100 whole turns, so the pose does not jump: 630 becomes about 1.68.
    if (std::fabs(rotation.y) > kFold) rotation.y = std::fmod(rotation.y, kFold);
}

void RotatingDebris::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ROTATINGDEBRIS");
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void RotatingDebris::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.01");
}
