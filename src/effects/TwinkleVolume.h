#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "scene/Entity3D.h"

// A box of small twinkling points, each kept as the matrix that places it
// in the box: thousands of them are one drawing, not thousands of
// entities to update every frame. Their look and motion come with the
// decorative effects; for now they draw nothing.
class TwinkleVolume : public Entity3D {
public:
    TwinkleVolume() = default;

    // Adds width x height x depth x density new points (a second call adds
    // as many again). A count past kMaxTwinkles is a damaged file, not a
    // wish for millions of points: it is logged and capped.
    void Generate();
    // As Generate, but makes at most limit points and logs nothing; returns
    // how many it made. Scene files share one bound over all their volumes
    // through this (see TwinkleBudget).
    int GenerateAtMost(int limit);
    // The points one Generate asks for: width x height x depth x density,
    // truncated; 0 when that is not a positive finite number.
    double WantedTwinkles() const;

    size_t TwinkleCount() const { return instances.size(); }
    // Each point's place and size within the box.
    const std::vector<glm::mat4>& Instances() const { return instances; }

    static constexpr int kMaxTwinkles = 100000;

    float width = 1.0f;
    float height = 1.0f;
    float depth = 1.0f;
    float density = 1.0f;  // points per unit of volume
    float alpha = 1.0f;
    float twinkleScale = 1.0f;
    bool falloff = false;
    float moveMagnitude = 0.5f;
    float moveSpeed = 1.0f;
    // Points that wander beyond half the box on any axis are not drawn (the
    // water's specks stay inside its box). Nothing moves the points yet.
    bool clipToBox = false;

private:
    std::vector<glm::mat4> instances;
};
