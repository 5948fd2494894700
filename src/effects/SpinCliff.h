#pragma once
#include "scene/Entity3D.h"

// A crag of the mountain world that turns slowly about its upright axis.
class SpinCliff : public Entity3D {
public:
    SpinCliff();
    ~SpinCliff() override;

    void Update(float dt) override;
    // Its speed and place; the look is the kind's own.
    void WriteJSON(JsonWriter& writer) override;

    float speed = 1.0f;  // radians per second about y
};
