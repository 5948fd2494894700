#pragma once
#include "scene/Entity3D.h"

// A box of small twinkling points. For now the points are plain entities
// placed at random in the box; their look comes with the decorative
// effects.
class TwinkleVolume : public Entity3D {
public:
    TwinkleVolume() = default;

    // Adds width x height x depth x density new points as children (a second
    // call adds as many again). A count past kMaxTwinkles is a damaged file,
    // not a wish for millions of entities: it is logged and capped.
    void Generate();
    // As Generate, but makes at most limit points and logs nothing; returns
    // how many it made. Scene files share one bound over all their volumes
    // through this (see TwinkleBudget).
    int GenerateAtMost(int limit);
    // The points one Generate asks for: width x height x depth x density,
    // truncated; 0 when that is not a positive finite number.
    double WantedTwinkles() const;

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
};
