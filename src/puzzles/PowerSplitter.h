#pragma once

#include "scene/Entity3D.h"

class PowerIndicator;

// A box with two meters showing how power splits two ways; a power source
// for the wires that leave it.
class PowerSplitter : public Entity3D {
public:
    PowerSplitter();
    ~PowerSplitter() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    PowerIndicator* lowerIndicator = nullptr;  // a child
    PowerIndicator* upperIndicator = nullptr;  // a child
    float upperValue = 0.9f;
    float lowerValue = 0.1f;
    bool poweredOut = false;  // what it gives its wires
};
