#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "effects/PoissonDiscSampler.h"
#include "scene/Entity3D.h"

class BetaConnection;
class BetaNode;

// A slowly turning cloud of spheres joined by thin black rods. The spheres
// stand at the samples of a Poisson-disc layout of a box (a hollow may be
// kept round its centre), each linked to spheres of its neighbouring grid
// cells under a least and a most count of links. The cloud turns at fixed
// rates, breathes along a sine, and a click sends pulses through it. A
// developer's change of its values rebuilds it on the next update.
class BetaWeb : public Entity3D {
public:
    // Links per sphere beyond this are a damaged value: the walk that makes
    // them stops here.
    static constexpr int kMaxLinksPerNode = 16;

    BetaWeb(const glm::vec3& dimension, float density, float baseRadius, float radiusRange, float baseScale,
            float connectionScale, int minConnections, int maxConnections, const glm::vec3& rotateRate,
            float scaleRate, float scaleMag, float repelRadius);
    ~BetaWeb() override;

    void Update(float dt) override;
    // The breathing scales the cloud only while its matrix is made.
    void UpdateMatrix() override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // Lays out the samples, then BuildFromSamples.
    void Build();
    // One sphere per sample, the links, one rod per link.
    void BuildFromSamples();
    void ComputeLinks();
    // Takes every sphere and rod out of the web and deletes them (and with
    // them their tweens).
    void ClearWeb();
    void RebuildIfChanged();
    void GeneratePoissonDiscPoints();
    bool IsValidPoissonPoint(float radius, float cell, const glm::vec3& candidate) const;

    glm::vec3 dimension;
    float density;
    float baseRadius;
    float radiusRange;
    float baseScale;
    float connectionScale;
    int minConnections;
    int maxConnections;
    float repelRadius;
    glm::vec3 rotateRate;  // radians per second
    float scaleRate;
    float scaleMag;
    // 1 + scaleMag sin(scaleRate clock); 1 until the first update, so that a
    // web drawn before it shows at rest, not collapsed.
    float breathingFactor = 1.0f;
    float clock = 0.0f;

    struct Built {
        glm::vec3 dimension{0.0f};
        float density = 0.0f, baseRadius = 0.0f, radiusRange = 0.0f, baseScale = 0.0f, connectionScale = 0.0f;
        int minConnections = 0, maxConnections = 0;
        float repelRadius = 0.0f;
    } built;

    std::vector<BetaNode*> nodes;              // children, in sample order
    std::vector<BetaConnection*> connections;  // children, in link order
    std::vector<std::pair<int32_t, int32_t>> links;
    PoissonDiscSampler sampler;
};
