#pragma once
#include "scene/Entity3D.h"

// A gem the player collects and spends on locks. Only what a room needs so
// far: the size and colour switches of its record and whether the player
// may pick it up (a gem a lock was restored with may not).
class GemPickup : public Entity3D {
public:
    GemPickup(float modScale, bool invertColor);

    float modScale;
    bool invertColor;
    bool collectable = true;
};
