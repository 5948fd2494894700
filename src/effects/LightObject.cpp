#include "effects/LightObject.h"

#include <cmath>

#include <glm/vec4.hpp>

#include "platform/TweakBar.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

LightObject::LightObject() {
    // The object's own mesh is the glow: drawn in its colour, unlit.
    material.unlit = true;
}

// The holder takes the lights out of the scene and deletes them after this.
LightObject::~LightObject() = default;

float LightObject::UsableStep(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }

PointLight* LightObject::AddLight(float multiplier) {
    auto* light = new PointLight(-1);
    // Parented for whoever walks up from a light, but kept out of this
    // entity's own light lists: the holder lists it.
    light->SetParent(this);
    light->inheritParentTransform = false;
    multipliers.push_back(multiplier);
    lights.push_back(light);
    held.Hold(light);
    return light;
}

void LightObject::PlaceLight(size_t i, const glm::vec3& p) {
    PointLight* light = lights[i];
    light->inheritParentTransform = false;
    light->SetMatrixDirty(1);
    const glm::vec4 world = modelMatrix * glm::vec4(p, 1.0f);
    light->SetPosition(world.x, world.y, world.z);
}

void LightObject::Update(float dt) {
    Entity3D::Update(dt);
    for (size_t i = 0; i < lights.size() && i < multipliers.size(); ++i) {
        PointLight* light = lights[i];
        if (light->debugCube) light->debugCube->visible = false;
        light->intensity = brightness;
        light->color = material.color;
        light->radius = multipliers[i] * radius;
        light->distanceOffset = multipliers[i] * scale.x;
    }
    UpdateMesh(dt);
}

// The scene's objects keep the lights they chose until told to choose
// again: lights that come or go tell them, or they would stay lit by lights
// that left and unlit by lights that came back unchanged.
void LightObject::EnterLights(SceneManager* newScene) {
    if (!newScene || newScene == held.EnteredScene()) return;
    SceneManager* left = held.EnteredScene();
    held.Enter(newScene);
    if (left) left->InvalidateLightCaches();
    newScene->InvalidateLightCaches();
}

void LightObject::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    EnterLights(newScene);
}

// A child given to an attached parent learns its scene without being added
// to it: its lights are listed here.
void LightObject::OnAddedToParent(Entity* newParent) {
    Entity3D::OnAddedToParent(newParent);
    if (newParent) EnterLights(newParent->AttachedScene());
}

void LightObject::OnRemovedFromScene(SceneManager* oldScene) {
    SceneManager* left = held.EnteredScene();
    held.Leave();
    if (left) left->InvalidateLightCaches();
    Entity3D::OnRemovedFromScene(oldScene);
}

void LightObject::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Brightness", TW_TYPE_FLOAT, &brightness, "step=0.001");
    TwAddVarRW(bar, "Radius", TW_TYPE_FLOAT, &radius, "step=0.1");
}
