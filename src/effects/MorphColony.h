#pragma once
#include <string>

#include "scene/Entity3D.h"

class MorphCube;

// The hollow shell of a cube of cubes: dimension cubes along each edge, only
// the outer layer present, cell pitch spacing + 1, centred so the layout
// runs from -half extent to half extent - pitch on each axis. Every
// transitionTime seconds it asks all its cubes to morph; each starts after a
// delay of 0.35 s per unit of its height above the colony's origin, at most
// transitionTime. The cubes are its children and take its material.
class MorphColony : public Entity3D {
public:
    // Past this a dimension is a damaged record, not a wish for millions of
    // cubes, each with a mesh uploaded every frame: 16 makes 1,352.
    static constexpr int kMaxDimension = 16;

    MorphColony(int dimension, float spacing, float transitionTime, float cubeTransitionDuration, int cubeCurve);
    ~MorphColony() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // Whether another cube holds the place this cube's step of that kind
    // leads to, or is stepping into it: exact equality on every axis.
    bool IsOccupied(MorphCube* cube, int kind);
    // The "cubeTween" text the colony was read with, written back as it was.
    void SetCubeTweenName(const std::string& name) { cubeTween = name; }
    const std::string& GetCubeTweenName() const { return cubeTween; }
    float GetHalfExtent() const { return halfExtent; }
    int GetDimension() const { return dimension; }
    float GetSpacing() const { return spacing; }
    int GetCubeCurve() const { return cubeCurve; }
    float GetTimer() const { return timer; }
    // The curve number of a "cubeTween" name: exact, upper case; 0 for any
    // other text.
    static int CurveOfName(const std::string& name);

    float transitionTime;
    float cubeTransitionDuration;

private:
    void Build();
    void RequestMorphs();

    int dimension;
    float spacing;
    float halfExtent = 0.0f;
    float timer = 0.0f;
    int cubeCurve;
    std::string cubeTween;
    bool reportedPeriod = false;
};
