#pragma once
#include "scene/Entity3D.h"

class ScanObject;

// The crown of the spiral tower: its shell, a tall pillar and greebles with
// the pulsar section's scan bands. Everything is fixed here.
class SpiralTopSection : public Entity3D {
public:
    SpiralTopSection();
    ~SpiralTopSection() override;

    void WriteJSON(JsonWriter& writer) override;

    ScanObject* greebles = nullptr;  // a child
};
