#pragma once
#include "scene/Entity3D.h"

// A free piece of the spiral tower's debris, turning about y.
class RotatingDebris : public Entity3D {
public:
    explicit RotatingDebris(float speed);
    ~RotatingDebris() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    float speed;  // radians per second
};
