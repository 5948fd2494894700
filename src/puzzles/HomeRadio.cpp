/*
 * Runs a radio that shows its state through two lamp models, each paired with a point light.
 * Update first places the lights from the radio's fresh matrix, then tests for a pick and a click,
 * and last calls UpdateLamps, so a click shows on the lamps in the same frame. The state is a
 * public field that other code may set; the lamps catch up on the next update.
 */
#include "puzzles/HomeRadio.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

namespace {

const float kLightHeight = 4.15f;

}  // namespace

HomeRadio::HomeRadio() {
    typeName = "HOMERADIO";
    pickable = true;
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "home_radio";
    material.diffuseTexture = resources->GetTexture("radio_texture", true);
    outlineModel = resources->GetModel("home_radio_outline");
    outlineTarget = 0.125f;
    useFrustumCulling = false;
    // The lamps keep colours of their own: only the body picks the radio.
    lampA = new Entity3D();
    lampA->wantedModelName = "radio_lightA";
    AddChild(lampA);
    lampB = new Entity3D();
    lampB->wantedModelName = "radio_lightB";
    AddChild(lampB);
    CreateLights();
}

HomeRadio::~HomeRadio() = default;

void HomeRadio::CreateLights() {
    lightA = new PointLight(-1);
    lightA->Set(0.0f, 8.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    lightA->inheritParentTransform = false;
    AddPointLight(lightA);
    lightB = new PointLight(-1);
    lightB->Set(0.0f, 8.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    lightB->inheritParentTransform = false;
    AddPointLight(lightB);
}

void HomeRadio::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    // Worked out here because the light positions below read the translation from this matrix.
    UpdateMatrix();
    const glm::vec3 p(modelMatrix[3]);
    const float t = rotation.y;
    const float c = std::cos(t);
    const float s = std::sin(t);
    // Turns the local offset (-0.63, 4.15, -0.791) about the y axis by hand. At angle 0 it is
    // added as it stands; at a quarter turn x gets -0.791 and z gets +0.63. Tilt, scale and a
    // parent's turn do not enter into it.
    if (lightA) lightA->position = glm::vec3(p.x - 0.63f * c - 0.791f * s, p.y + kLightHeight, p.z + 0.63f * s - 0.791f * c);
    if (lightB) lightB->position = glm::vec3(p.x - 0.63f * c - 1.6f * s, p.y + kLightHeight, p.z + 0.63f * s - 1.6f * c);

    outlineOn = false;
    if (usable && scene && scene->IsPicked(pickingColor)) {
        if (InputState::GetInstance()->inputMode == 0)
            CursorRequest = CURSOR_HAND;
        else
            CursorHint = 1;
        outlineOn = true;
        // Only the usable flag guards this, so the click is taken in any state, and clearing the
        // flag makes it the last one.
        if (IsInteractionActive(Interaction::SWITCH_INTERACT)) {
            state = PLAYING;
            used = true;
            usable = false;
        }
    }
    UpdateLamps();
}

void HomeRadio::UpdateLamps() {
    if (state == STANDBY) {
        // The light's pointer stands for the lamp's too: the constructor makes both lamps before
        // CreateLights runs.
        if (lightA) {
            lightA->intensity = 1.5f;
            lampA->material.SetUnlit(true);
            lampA->material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        }
        if (lightB) {
            lightB->intensity = 0.0f;
            lampB->material.SetUnlit(false);
            lampB->material.SetColor(Color(0.0f, 0.25f, 0.0f, 1.0f));
        }
    } else if (state == PLAYING) {
        if (lightA) {
            lightA->intensity = 0.0f;
            lampA->material.SetUnlit(false);
            lampA->material.SetColor(Color(0.25f, 0.0f, 0.0f, 1.0f));
        }
        if (lightB) {
            lightB->intensity = 1.0f;
            lampB->material.SetUnlit(true);
            lampB->material.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
        }
    } else if (state == OFF) {
        // Only the lights go dark here; the lamp materials keep the look of the state before.
        if (lightA) lightA->intensity = 0.0f;
        if (lightB) lightB->intensity = 0.0f;
    }
}

void HomeRadio::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HOMERADIO");
    WriteTransformJSON(writer);
    writer.EndObject();
}
