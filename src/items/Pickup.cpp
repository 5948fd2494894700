/*
 * Shares what collectable items have in common: the hover, the flight toward the camera, a fixed
 * lighting and the written record. HoverStep ends in the virtual OnPickedUp, which does nothing
 * here, so a kind overrides it to react. BeginRecord leaves its object open for the kind's own
 * keys, and EndRecord must follow to add the transform and close it.
 */
#include "items/Pickup.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "scene/SceneManager.h"

Pickup::SoundPlayer Pickup::playSound = &AudioManager::PlaySound;

Pickup::Pickup(bool invertColor) : invertColor(invertColor) { pickable = true; }

// A tween may still be writing to extraSpin; it must not outlive the field it points to.
Pickup::~Pickup() { Tween::RemoveTweensOf(&extraSpin); }

void Pickup::OnPickedUp() {}

void Pickup::BeginRecord(JsonWriter& writer, const char* tag) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
}

void Pickup::WriteTransformJSON(JsonWriter& writer) {
    WriteVectorJSON(writer, "position", position);
    if (origin != glm::vec3(0.0f)) WriteVectorJSON(writer, "origin", origin);
    WriteVectorJSON(writer, "scale", scale);
    WriteVectorJSON(writer, "rotation", rotation);
}

void Pickup::EndRecord(JsonWriter& writer) {
    WriteTransformJSON(writer);
    writer.EndObject();
}

void Pickup::HoverStep(int interaction) {
    hovered = scene && scene->IsPicked(pickingColor);
    // With baseScale 1, an item at 0.5 under the cursor goes to 0.525, then 0.5475, closing in on
    // 0.75.
    const float target = (hovered ? 0.75f : 0.5f) * baseScale;
    for (int i = 0; i < 3; ++i) scale[i] += 0.1f * (target - scale[i]);
    outlineOn = hovered;
    if (!hovered) return;
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    if (IsInteractionActive(interaction)) OnPickedUp();
}

void Pickup::FlyToCamera(float dt) {
    if (!FindScene()) return;
    const Camera3D& camera = scene->camera3D;
    const glm::vec3 look = camera.lookTarget - camera.position;
    const float length = glm::length(look);
    // A camera that looks at itself has no ahead to fly to.
    if (length > 0.0f) {
        // Dividing by the length makes the distance 30 however far the look target is: a look of
        // length 60 is halved.
        const glm::vec3 goal = camera.position + look * (30.0f / length);
        position += 0.1f * (goal - position);
    }
    rotation.x += (spinSpeed + extraSpin) * dt * 1.5f;
}

void Pickup::SetPickupLighting(Shader* shader, const glm::vec3& lightOffset, bool diffuse, float ambientLevel) {
    if (!shader) return;
    // Exactly 0 selects the warm default, so a black ambient cannot be asked for.
    if (ambientLevel != 0.0f)
        GL::Uniform3f(shader->ambientColorLocation, ambientLevel, ambientLevel, ambientLevel);
    else
        GL::Uniform3f(shader->ambientColorLocation, 0.3f, 0.282353f, 0.235294f);
    GL::Uniform1i(shader->spotLightCountLocation, 0);
    GL::Uniform1i(shader->pointLightCountLocation, 1);
    const glm::vec3 light = WorldPosition() + lightOffset;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float invRadius = 1.0f / 64.0f;
    GL::Uniform3fv(shader->pointLightPositionsLocation, 1, &light.x);
    GL::Uniform3fv(shader->pointLightColorsLocation, 1, white);
    GL::Uniform1fv(shader->pointLightInvRadiiLocation, 1, &invRadius);
    if (diffuse) {
        const Color& c = material.color;
        GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
    }
}
