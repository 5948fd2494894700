/*
 * Seats a lightbulb and keeps a point light in step with the socket. Seating starts a tween that
 * raises the light's intensity, while Update separately writes its radius and world position from
 * the enabled flag and the socket's matrix.
 */
#include "puzzles/HomeLightbulbHolder.h"

#include "app/Tween.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"

const SocketSeat HomeLightbulbHolder::kSeat{
    "LIGHTBULBPICKUP", {0.0f, 2.0f, 0.0f}, 1.65f, {0.0f, 3.1415927f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f};

HomeLightbulbHolder::HomeLightbulbHolder() : ItemSocket(kSeat) {
    typeName = "HOMELIGHTBULBHOLDER";
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "home_lightbulbholder";
    material.diffuseTexture = resources->GetTexture("lock_closed_texture", true);
    material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.SetSpecularIntensity(16.0f);
    outlineModel = resources->GetModel("home_lightbulbholder");
    SetScale(1.5f, 1.5f, 1.5f);
    glow = true;

    light = new PointLight(-1);
    light->Set(0.0f, 32.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f));
    // Update writes a world position, so the parent's transform must not be added on top.
    light->inheritParentTransform = false;
    AddPointLight(light);
}

// The light's intensity tween is the socket's own and goes with it; the
// light itself dies with the entity's light list.
HomeLightbulbHolder::~HomeLightbulbHolder() { tweenOwner.CancelAll(); }

void HomeLightbulbHolder::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    UpdateHighlight();
    if (!light) return;
    const glm::vec3 world(modelMatrix[3]);
    light->radius = enabled ? 32.0f : 0.0f;
    // Shading reads the inverse: a radius of 0 reaches nowhere.
    light->invRadius = enabled ? 1.0f / 32.0f : 1.0e6f;
    // The offset is subtracted: a socket at world y = 10 puts the light at y = 8, whatever way the
    // socket is turned.
    light->position = world - lightOffset;
}

void HomeLightbulbHolder::OnSeated() {
    if (light) Tween::To({{&light->intensity, 3.0f}}, 1, 0, 0.0f, nullptr, Tweener::GetInstance(), 0.25f, &tweenOwner);
}
