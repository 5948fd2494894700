#pragma once
#include "scene/Entity3D.h"

// A fan set into a wall: a black opening, a frame round it and blades that
// turn at 4 radians a second, or the blades alone. The frame and the blades
// take the fan's own material (its scene keys) every frame; the opening
// stays black. Picking any part picks the fan.
class WallFan : public Entity3D {
public:
    explicit WallFan(bool bladesOnly);
    ~WallFan() override;

    // Runs no base update: the parts are the fan's and need none of their
    // own.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    static constexpr float kBladeSpeed = 4.0f;  // radians a second

    bool bladesOnly;
    // Children, owned as such; the first two null with bladesOnly.
    Entity3D* blackout = nullptr;
    Entity3D* fanFrame = nullptr;
    Entity3D* blades = nullptr;

private:
    bool badTimeReported = false;
};
