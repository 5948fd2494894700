#pragma once
#include <vector>

#include "effects/SceneLightHolder.h"
#include "scene/Entity3D.h"

class PointLight;

// The base of the glowing objects that carry their own point lights and
// move them with their shape. Every frame each light takes the object's
// brightness and colour, its radius is its multiplier times the object's
// radius, and its distance offset the multiplier times the object's x
// scale, so a bigger object glows from its surface rather than its centre.
//
// The lights are the object's alone: they stay out of its own light lists,
// enter the lists of the scene it joins (once, however it joins), leave
// them when it leaves, and are deleted once, with the object.
class LightObject : public Entity3D {
public:
    LightObject();
    ~LightObject() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnAddedToParent(Entity* newParent) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void WriteJSON(JsonWriter& writer) override = 0;

    // Makes the lights with their multipliers and the object's shape;
    // called once by each subclass's constructor.
    virtual void Build() = 0;
    // The per-frame shape, at the end of Update.
    virtual void UpdateMesh(float dt) = 0;

    // The scene the lights are listed in, null while detached.
    SceneManager* LightsScene() const { return held.EnteredScene(); }

    // A dt that is no number, or below 0, counts as no time at all: every
    // clock of these objects grows with it and would never recover.
    static float UsableStep(float dt);

    float brightness = 1.0f;
    float radius = 50.0f;
    std::vector<float> multipliers;
    std::vector<PointLight*> lights;  // the holder's

protected:
    // A new light with a random id, owned and listed from now on.
    PointLight* AddLight(float multiplier);
    // Puts light i at the model-space point p of the object's current
    // matrix, in world space.
    void PlaceLight(size_t i, const glm::vec3& p);

private:
    void EnterLights(SceneManager* newScene);

    SceneLightHolder held;
};
