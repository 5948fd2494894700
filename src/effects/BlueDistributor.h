#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "effects/PoissonDiscSampler.h"
#include "scene/Entity3D.h"

// A level-editing tool: spreads spawns (plain objects of one model and
// texture, each turned at random about y) over a rectangle of the ground
// with a two-axis Poisson-disc layout, shows the rectangle's sides as four
// coloured bars, and on its tweak-bar button "AddSpawnsToScene" hands every
// spawn to the scene as an ordinary root object, which the scene writer
// then saves with the level. Written back as a plain entity.
class BlueDistributor : public Entity3D {
public:
    BlueDistributor(const glm::vec2& dimension, float density, float baseRadius, float radiusRange,
                    float baseScale, const std::string& model, const std::string& texture);
    ~BlueDistributor() override = default;

    void Update(float dt) override;
    // A tool, not a piece of the level: written as the plain entity it
    // shows as, under no tag of its own, whatever tag it was read by.
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    void CreateBoundsMarkers();
    void Build();
    void RebuildIfChanged();
    // Refused, logged, while the distributor is in no scene: the spawns
    // would have nowhere to go.
    void AddSpawnsToScene();
    // The tweak-bar button's entry: client is the distributor.
    static void AddSpawnsToScene(void* client);
    void GeneratePoissonDiscPoints();
    bool IsValidPoissonPoint(float radius, float cell, const glm::vec2& candidate) const;

    glm::vec2 dimension;  // width along x, depth along z
    float density;
    float baseRadius;
    float radiusRange;
    float baseScale;
    std::string model;
    std::string texture;
    struct Built {
        glm::vec2 dimension{0.0f};
        float density = 0.0f, baseRadius = 0.0f, radiusRange = 0.0f, baseScale = 0.0f;
    } built;
    PoissonDiscSampler sampler;  // its points' x and y are the first and second axes
    std::vector<Entity3D*> spawns;  // children until handed over
    Entity3D* boundsMarkers[4] = {nullptr, nullptr, nullptr, nullptr};  // children
};
