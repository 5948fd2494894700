/*
 * Assembles a goose from five child entities and poses them from a single phase. BuildParts runs
 * in the constructor and fills every part pointer, which Update relies on without testing. Each
 * Update advances the phase, rocks the whole goose and sets the parts' positions, with neck, feet
 * and wing angles trailing the body slightly.
 */
#include "nature/Goose.h"

#include <cmath>
#include <set>
#include <string>

#include "app/Log.h"
#include "app/Random.h"
#include "render/ResourceManager.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// A missing part model is named once, not once per goose.
void ReportMissing(const std::string& name) {
    static std::set<std::string> reported;
    // The second value from insert is true only for a name not yet in the set.
    if (reported.insert(name).second)
        Log::Write("A GOOSE's model \"" + name + "\" was not found; that part shows nothing.");
}

}  // namespace

Goose::Goose() {
    typeName = "GOOSE";
    BuildParts();
    rotation.z = 0.2f;
    // A random start keeps the geese of a flock from flapping in step.
    phase = static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * kTwoPi;
}

Goose::~Goose() = default;

void Goose::BuildParts() {
    struct Part {
        Entity3D** slot;
        const char* model;
        Color color;
    };
    const Color brown(95.0f / 255.0f, 67.0f / 255.0f, 44.0f / 255.0f, 1.0f);
    const Part parts[] = {{&body, "goose_body", Color(120.0f / 255.0f, 100.0f / 255.0f, 83.0f / 255.0f, 1.0f)},
                          {&neck, "goose_neck", Color(0.0f, 0.0f, 0.0f, 1.0f)},
                          {&feet, "goose_feet", Color(0.0f, 0.0f, 0.0f, 1.0f)},
                          {&leftWing, "goose_leftwing", brown},
                          {&rightWing, "goose_rightwing", brown}};
    for (const Part& part : parts) {
        // The entity is made and added even when its model is missing, so no part pointer stays
        // null.
        auto* piece = new Entity3D();
        ModelData* model = ResourceManager::GetInstance()->GetModel(part.model);
        if (model)
            piece->SetModel(model);
        else
            ReportMissing(part.model);
        piece->material.color = part.color;
        piece->pickingColor = pickingColor;
        AddChild(piece);
        *part.slot = piece;
    }
}

void Goose::Update(float dt) {
    Entity3D::Update(dt);
    phase += 9.0f * dt;
    if (phase >= kTwoPi) phase = std::fmod(phase, kTwoPi);
    if (!std::isfinite(phase) || phase < 0.0f) phase = 0.0f;
    const float s = std::sin(phase);
    rotation.x = 0.1f * s;
    const float b = 0.5f * s;
    // The lag of 0.25 radians makes neck and feet follow the body late. At phase pi/2 the body is
    // at 0.5, while l is about 0.727 and has already passed its peak of 0.75 in neither part.
    const float l = 0.75f * std::sin(phase - 0.25f);
    const float w = 0.5f * std::sin(phase - 0.15f);
    body->SetPosition(0.0f, b, 0.0f);
    const float wingHeight = 0.75f * b + 1.721f;
    leftWing->SetPosition(0.0f, wingHeight, 0.0f);
    // Opposite angles mirror the two wings, so they beat together.
    leftWing->SetRotation(w, 0.0f, 0.0f);
    rightWing->SetPosition(0.0f, wingHeight, 0.0f);
    rightWing->SetRotation(-w, 0.0f, 0.0f);
    neck->SetPosition(-5.411f, l + 1.968f, 0.0f);
    feet->SetPosition(5.493f, l - 1.248f, 0.0f);
}
