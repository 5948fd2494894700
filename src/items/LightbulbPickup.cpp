/*
 * Sets up a small glowing bulb with a random starting angle and chooses its behaviour for the
 * frame from its flags. Update checks held first, then collected, and only then the cursor, so a
 * collected bulb never reacts to hovering again.
 */
#include "items/LightbulbPickup.h"

#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "render/ResourceManager.h"

LightbulbPickup::LightbulbPickup() : LightbulbPickup("lightbulb_pickup", "LIGHTBULBPICKUP") {}

LightbulbPickup::LightbulbPickup(const std::string& model, const std::string& type) : Pickup(false) {
    wantedModelName = model;
    outlineModel = ResourceManager::GetInstance()->GetModel(model);
    baseScale = 1.0f;
    spinSpeed = 1.0f;
    glow = true;
    SetScale(0.5f, 0.5f, 0.5f);
    const float pi = 3.14159265f;
    SetRotation(RandomFloat(0.0f, pi), RandomFloat(0.0f, pi), RandomFloat(0.0f, pi));
    typeName = type;
}

LightbulbPickup::~LightbulbPickup() = default;

void LightbulbPickup::Update(float dt) {
    Entity3D::Update(dt);
    if (held) return;
    if (collected) {
        FlyToCamera(dt);
        return;
    }
    // Outside a world, or without an owning state, both flags are cleared so that no outline
    // lingers from an earlier hover.
    if (inWorld && ownerState)
        HoverStep(Interaction::GEM_INTERACT);
    else
        outlineOn = hovered = false;
}

void LightbulbPickup::WriteJSON(JsonWriter& writer) {
    // The record name is fixed here and does not follow typeName.
    BeginRecord(writer, "LIGHTBULBPICKUP");
    EndRecord(writer);
}

void LightbulbPickup::SetShaderUniforms(Shader* shader) { SetPickupLighting(shader, glm::vec3(10.0f, 10.0f, 0.0f), true); }

void LightbulbPickup::OnPickedUp() {
    InputState::GetInstance()->ConsumeClick();
    playSound("tape/gem_find", 0, 0.5f, 0.0f);
    collected = true;
}
