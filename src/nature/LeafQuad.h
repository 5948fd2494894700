#pragma once
#include <GL/glew.h>

class ModelData;

// The two-sided quad every falling leaf and snow flake (corner at the
// origin) and every leaf plane (centred) is drawn from: one vertex array,
// four buffers and one model record over them, shared by all its users.
// Made by the first user and deleted with the last one, so that a new GL
// context never draws from names that died with an old one.
class LeafQuad {
public:
    enum Kind { kCorner = 0, kCentred = 1 };

    // The shared model (its mesh holds the 12 indices the draw counts);
    // each Acquire is matched by one Release.
    static ModelData* Acquire(Kind kind);
    static void Release(Kind kind);
    // How many users hold the quad of that kind now.
    static int Users(Kind kind);

    static constexpr int kIndexCount = 12;
};
