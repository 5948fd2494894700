#pragma once
#include "items/UsableEntity.h"
#include "render/Color.h"

class AudioLooper;
class ParticleEmitter;
class PointLight;

// One of the home room's four lasers. Off, only its body shows; on, a beam
// of its colour reaches out `distance` units, two lights of that colour
// stand at its ends, particles spray where it ends and it hums. The hub
// switches it; the laser takes no items.
//
// The lights and the end emitter are in this entity's own lists: they
// enter and leave the scene with the laser and are deleted with it, once.
// Owns its beam (a child) and its hum (through the audio manager).
class Laser : public UsableEntity {
public:
    explicit Laser(const Color& beamColor);
    ~Laser() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // Takes this frame's click for itself and flips the laser; the hum
    // starts or stops with it.
    void Toggle();
    // Stops the hum and leaves the beam on: a laser lit in an earlier visit
    // shines silently.
    void Silence();

    bool IsOn() const { return on; }
    AudioLooper* GetLooper() const { return looper; }
    PointLight* GetNearLight() const { return nearLight; }
    PointLight* GetFarLight() const { return farLight; }
    ParticleEmitter* GetEndEmitter() const { return endEmitter; }
    Entity3D* GetBeam() const { return beam; }

    bool on = false;
    float distance = 7.8f;
    Color beamColor;

private:
    PointLight* nearLight = nullptr;        // in the entity's light list
    PointLight* farLight = nullptr;         // in the entity's light list
    ParticleEmitter* endEmitter = nullptr;  // in the entity's emitter list
    Entity3D* beam = nullptr;               // child
    AudioLooper* looper = nullptr;          // the audio manager's
};
