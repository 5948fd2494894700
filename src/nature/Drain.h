#pragma once
#include "scene/Entity3D.h"

class ParticleEmitter;

// The grate of a sewer drain that the valve puzzles switch on and off. So
// far only its running flag: no grate, lamp or bubbles of its own yet.
class Drain : public Entity3D {
public:
    explicit Drain(bool state);

    // An unchanged value is ignored.
    void SetActive(bool value);
    bool IsActive() const { return active; }

    bool active;
    bool changed = false;
    ParticleEmitter* bubbles = nullptr;  // none yet; owned through the emitter list when set
};
