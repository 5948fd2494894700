#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "effects/PoissonDiscSampler.h"
#include "scene/Entity3D.h"

// A box filled with copies of a model at the samples of a Poisson-disc
// layout, each turned at random, that swell and vanish with a sine wave
// travelling along x: a copy's scale is its sample radius times the
// positive part of sin(x wavelength + phase), the phase moving at a rate
// that itself swings. Built at its first update; rebuilt when a developer
// changes its layout values. Its copies are its children, in sample order.
class BlueColony : public Entity3D {
public:
    BlueColony(const glm::vec3& dimension, float density, float baseRadius, float radiusRange, float baseScale,
               float speed, float wavelength);
    ~BlueColony() override = default;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // Takes effect at the next build.
    void SetPointModelName(const std::string& name) { pointModelName = name; }
    void Build();
    void RebuildIfChanged();
    // Takes the copies out of the colony and deletes them.
    void ClearPoints();
    void GeneratePoissonDiscPoints();
    bool IsValidPoissonPoint(float radius, float cell, const glm::vec3& candidate) const;

    glm::vec3 dimension;
    float density;
    float baseRadius;
    float radiusRange;
    float baseScale;
    float wavePhase = 0.0f;
    float clock = 0.0f;
    float speed;
    float speedB;  // the clock's rate; the tweak bar's only
    float wavelength;
    float wavelengthB;  // the swing of the phase's rate; the tweak bar's only
    struct Built {
        glm::vec3 dimension{0.0f};
        float density = 0.0f, baseRadius = 0.0f, radiusRange = 0.0f, baseScale = 0.0f;
    } built;
    PoissonDiscSampler sampler;
    std::string pointModelName = "cube";
};
