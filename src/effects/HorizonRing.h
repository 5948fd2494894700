#pragma once
#include "scene/Entity3D.h"

// The ring around a factory's horizon. So far only its place and scale;
// its look comes with the decorative effects.
class HorizonRing : public Entity3D {
public:
    HorizonRing(float baseScale, bool orthographic);

    float GetBaseScale() const { return baseScale; }
    bool IsOrthographic() const { return orthographic; }

private:
    float baseScale;
    bool orthographic;
};
