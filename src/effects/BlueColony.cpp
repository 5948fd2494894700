/*
 * Scatters copies of one model through a box and drives their sizes from a moving sine wave. Build
 * takes points and radii from the sampler and adds one child per point; Update then pairs child i
 * with radius i, so the two lists must stay in step. The constructor builds nothing: the built
 * values start at zero, so the first Update with real layout values sees a difference and builds.
 * Base scale, speeds and wavelengths are read afresh each frame and need no rebuild.
 */
#include "effects/BlueColony.h"

#include <algorithm>
#include <cmath>

#include "app/Log.h"
#include "app/Random.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

BlueColony::BlueColony(const glm::vec3& colonyDimension, float colonyDensity, float colonyBaseRadius,
                       float colonyRadiusRange, float colonyBaseScale, float colonySpeed, float colonyWavelength)
    : dimension(colonyDimension),
      density(colonyDensity),
      baseRadius(colonyBaseRadius),
      radiusRange(colonyRadiusRange),
      baseScale(colonyBaseScale),
      speed(colonySpeed),
      speedB(colonySpeed),
      wavelength(colonyWavelength),
      wavelengthB(colonyWavelength) {
    typeName = "BLUE_COLONY";
}

void BlueColony::GeneratePoissonDiscPoints() {
    PoissonDiscSampler::Settings settings;
    settings.dimension = dimension;
    settings.density = density;
    settings.baseRadius = baseRadius;
    settings.radiusRange = radiusRange;
    settings.axes = 3;
    settings.owner = "BLUE_COLONY";
    sampler.Generate(settings);
}

bool BlueColony::IsValidPoissonPoint(float radius, float cell, const glm::vec3& candidate) const {
    return sampler.IsValidPoint(radius, cell, candidate);
}

// Appends to the children without clearing them, so a repeated call needs ClearPoints first, or
// old copies would be paired with the new radii.
void BlueColony::Build() {
    GeneratePoissonDiscPoints();
    ModelData* pointModel = ResourceManager::GetInstance()->GetModel(pointModelName);
    if (!pointModel && !sampler.points.empty())
        Log::Write("A BLUE_COLONY's point model \"" + LogValue(pointModelName) +
                   "\" was not found; its points show nothing.");
    // Taking off half the box centres the samples on the entity: with a width of 10, sample x 0
    // lands at -5 and 10 at 5.
    const glm::vec3 half = dimension * 0.5f;
    for (const glm::vec3& sample : sampler.points) {
        auto* point = new Entity3D();
        point->SetModel(pointModel);
        point->pickingColor = pickingColor;
        point->position = sample - half;
        // Drawn one by one to fix the order x, y, z; C++ leaves the evaluation order of call
        // arguments open.
        const float x = kTwoPi * RandomFloat(0.0f, 1.0f);
        const float y = kTwoPi * RandomFloat(0.0f, 1.0f);
        const float z = kTwoPi * RandomFloat(0.0f, 1.0f);
        point->rotation = glm::vec3(x, y, z);
        // Stays invisible until the next Update, since a rebuild runs after that frame's scaling
        // loop.
        point->scale = glm::vec3(0.0f);
        AddChild(point);
    }
}

void BlueColony::ClearPoints() {
    // Copied because the list is emptied before the deletes, which still need the pointers. Every
    // child goes, so the colony should hold nothing but its points.
    std::vector<Entity*> points = children;
    for (Entity* point : points) point->MarkForRemoval();
    PurgeRemovedChildren();
    children.clear();
    for (Entity* point : points) delete point;
}

void BlueColony::Update(float dt) {
    Entity3D::Update(dt);
    clock += speedB * dt;
    // The phase swings instead of running on: where the sine is 1 it gains speed * dt, where it is
    // -1 it loses as much.
    wavePhase += std::sin(wavelengthB * clock) * (speed * dt);
    const size_t count = std::min(children.size(), sampler.radii.size());
    for (size_t i = 0; i < count; ++i) {
        auto* point = dynamic_cast<Entity3D*>(children[i]);
        if (!point) continue;
        // With x 0, phase a quarter turn, radius 0.5 and baseScale 2 the scale is 1; at minus a
        // quarter turn the sine is -1 and the clamp gives 0, not a mirrored copy.
        const float s = std::max(0.0f, std::sin(point->position.x * wavelength + wavePhase)) * sampler.radii[i] *
                        baseScale;
        point->scale = glm::vec3(s);
        point->SetMaterial(material);
    }
    RebuildIfChanged();
}

void BlueColony::RebuildIfChanged() {
    if (dimension == built.dimension && density == built.density && baseRadius == built.baseRadius &&
        radiusRange == built.radiusRange)
        return;
    // Clamped before it is recorded, so that the next comparison matches: with baseRadius 1 a
    // range of 5 becomes 2 in both places. Recording the 5 would cause a second rebuild a frame
    // later.
    radiusRange = std::min(radiusRange, 2.0f * baseRadius);
    built.dimension = dimension;
    built.density = density;
    built.baseRadius = baseRadius;
    built.radiusRange = radiusRange;
    built.baseScale = baseScale;
    ClearPoints();
    Build();
}

// Leaves out speedB and wavelengthB, which the constructor sets equal to speed and wavelength, and
// the copies, which Build makes anew.
void BlueColony::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BLUE_COLONY");
    WriteVectorJSON(writer, "dimension", dimension);
    WriteNumberJSON(writer, "density", density);
    WriteNumberJSON(writer, "baseRadius", baseRadius, 1.0f);
    WriteNumberJSON(writer, "radiusRange", radiusRange);
    WriteNumberJSON(writer, "baseScale", baseScale, 1.0f);
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    WriteNumberJSON(writer, "wavelength", wavelength, 1.0f);
    writer.Key("pointModelName");
    writer.String(pointModelName.c_str(), static_cast<rapidjson::SizeType>(pointModelName.size()));
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void BlueColony::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Dimensions", TW_TYPE_DIR3F, &dimension, "min=0");
    TwAddVarRW(bar, "Density", TW_TYPE_FLOAT, &density, "step=0.0001 min=0.00001");
    TwAddVarRW(bar, "BaseRadius", TW_TYPE_FLOAT, &baseRadius, "step=0.001 min=0");
    TwAddVarRW(bar, "RadiusRange", TW_TYPE_FLOAT, &radiusRange, "step=0.001 min=0");
    TwAddVarRW(bar, "BaseScale", TW_TYPE_FLOAT, &baseScale, "step=0.001 min=0");
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.001");
    TwAddVarRW(bar, "SpeedB", TW_TYPE_FLOAT, &speedB, "step=0.001");
    TwAddVarRW(bar, "Wavelength", TW_TYPE_FLOAT, &wavelength, "step=0.001");
    TwAddVarRW(bar, "WavelengthB", TW_TYPE_FLOAT, &wavelengthB, "step=0.001");
}
