#pragma once
#include "scene/Entity3D.h"

class ExteriorHost;
class ParticleEmitter;

// Two particle emitters side by side, "spiralOuterA" at -x and
// "spiralOuterB" at +x, kept turned across the camera's view so that they
// stay on either side of what the view looks at. In a factory's exterior the
// state links itself, and the frame then also follows the view up the
// building (world y points down that screen) and widens as it climbs.
//
// The emitters are owned through the frame's emitter list.
class EmitterFrame : public Entity3D {
public:
    explicit EmitterFrame(float spread);
    ~EmitterFrame() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // The distance of each emitter from the middle for a view height h.
    float HalfWidthAt(float h) const { return h / 1.25f * 0.075f + spread; }

    ParticleEmitter* emitterA = nullptr;
    ParticleEmitter* emitterB = nullptr;
    float spread;
    // The exterior state that shows the frame; not owned. Null elsewhere.
    ExteriorHost* linkedState = nullptr;
};
