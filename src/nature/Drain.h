#pragma once
#include "render/Color.h"
#include "scene/Entity3D.h"

class Framebuffer;
class ParticleEmitter;
class PointLight;

// The grate of a sewer drain that the valve puzzles switch on and off: a
// lamp over it, a point light whose colour tells whether water runs (pale
// cyan) or not (red-orange), and bubbles that rise while it runs.
//
// The light is the drain's own, not in its light list: the drain enters it
// into the scene's point lights when it is added to a scene and takes it
// out when it leaves one or goes, so the scene never lists a light that is
// not lighting it.
class Drain : public Entity3D {
public:
    // state: whether water runs at the start; the bubbles start with it.
    explicit Drain(bool state);
    ~Drain() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;

    // An unchanged value is ignored; a change switches the bubbles at once
    // and the light at the next update.
    void SetActive(bool value);
    bool IsActive() const { return active; }

    // The light's colour for a running or a still drain.
    static Color LightColor(bool running) { return running ? kActiveColor : kInactiveColor; }

    static constexpr int kLampTargetSize = 256;
    static constexpr float kLightRadius = 12.0f;
    static const Color kActiveColor;
    static const Color kInactiveColor;

    bool state;
    // Hides Entity::active on purpose: the valve puzzles read and write this
    // one, the running flag, and never the entity's.
    bool active;
    Entity3D* lamp = nullptr;              // a child
    ParticleEmitter* bubbles = nullptr;    // in the particle emitters; null when "bubbles" is missing
    PointLight* light = nullptr;           // owned
    Framebuffer* framebuffer = nullptr;    // owned; the lamp's texture

    // The scene whose point lights list the light; null when none does.
    SceneManager* LightScene() const { return lightScene; }

private:
    void AttachLightToScene();
    void DetachLightFromScene();
    void ClearLampTarget();

    SceneManager* lightScene = nullptr;
};
