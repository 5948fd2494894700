#pragma once
#include "scene/Entity3D.h"

// The growing vine of a room, so far only as far as the room switches move
// it: fully grown or shrunk away. It draws nothing of its own yet.
class Vine : public Entity3D {
public:
    Vine();

    // instant skips the growing; there is no growing motion yet either way.
    void Grow(bool instant);
    void Shrink(bool instant);

    float growth = 0.0f;  // 0 shrunk .. 1 grown
};
