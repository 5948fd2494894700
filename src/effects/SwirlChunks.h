#pragma once
#include "render/Material.h"

class Entity3D;

// What the two rock swirls share: six chunks of rock that circle the
// swirl's centre on a unit circle of its x-z plane, shoot up and down along
// tangent curves and tumble, and the one record both write of themselves.
class SwirlChunks {
public:
    static constexpr int kChunkCount = 6;

    // Six plain chunks as the last children, "rockChunk0" to "rockChunk2"
    // in turn, each axis swirlScale x a random 0.5 to 1.5 (z drawn first),
    // picked as the swirl.
    static void Build(Entity3D& swirl, float swirlScale);
    // Each chunk wears a copy of the swirl's material.
    static void Tint(Entity3D& swirl);
    // phase += 0.25 dt; chunk d turns by s dt about x and y and -s dt about
    // z (s = +1 for odd d, -1 for even) and sits at
    // (cos(phase + d^2), 4 (tan(0.8 d + phase) + 1), sin(phase + d^2)).
    // A frame time that is no number moves nothing.
    static void Orbit(Entity3D& swirl, float& phase, float dt);
    // The swirl as its record reads it back: the "scale" key is either the
    // swirl scale (a number; the entity's own scale is 1) or the entity's
    // scale (an array, from which the swirl scale is 1 / x), never both.
    static void WriteRecord(JsonWriter& writer, Entity3D& swirl, const char* tag, float swirlScale);
    // A fresh random phase in [0, 2 pi).
    static float RandomPhase();
};
