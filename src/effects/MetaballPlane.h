#pragma once
#include "scene/Entity3D.h"

// A plane of metaballs. So far only its settings and its facing; the field
// and its shader come with the decorative effects.
class MetaballPlane : public Entity3D {
public:
    MetaballPlane(int width, int height);

    void Update(float dt) override;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    float threshold = 1.0f;
    float sizeFactor = 1.0f;
    float facingAngle = 0.0f;  // radians about y

private:
    int width;
    int height;
};
