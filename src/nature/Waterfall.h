#pragma once
#include "scene/Entity3D.h"

// A falling sheet of water that a valve puzzle turns on and off. So far only
// what the puzzle reads and writes: the on flag, the two cut-off heights
// between which the water shows, and its top and bottom heights.
class Waterfall : public Entity3D {
public:
    Waterfall();

    // The top and bottom follow the waterfall's position and height.
    void Update(float dt) override;
    void UpdateHeights();

    bool on = true;
    float firstCutoff = 0.0f;
    float secondCutoff = 0.0f;
    float topHeight = 0.0f;
    float bottomHeight = 0.0f;
};
