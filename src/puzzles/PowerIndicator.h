#pragma once
#include <vector>

#include "scene/Entity3D.h"

// A bar meter of ten unlit segments that light up from one end, green,
// then yellow, then red, following its target with a lag and a flicker.
class PowerIndicator : public Entity3D {
public:
    static const int kSegments = 10;

    PowerIndicator();
    ~PowerIndicator() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void UpdateSegments();

    float value = 0.0f;
    float target = 0.0f;  // written from outside
    std::vector<Entity3D*> segments;  // children
};
