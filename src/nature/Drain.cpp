#include "nature/Drain.h"

#include "scene/ParticleEmitter.h"

Drain::Drain(bool state) : active(state) { typeName = "DRAIN"; }

void Drain::SetActive(bool value) {
    if (value == active) return;
    active = value;
    if (bubbles) bubbles->stream = value;
    changed = true;
}
