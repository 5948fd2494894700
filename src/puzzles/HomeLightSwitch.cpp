/*
 * Builds a plate and a lever that share the switch's picking colour, so a hit on either one counts
 * as the switch. Update then repeats the state held in the public flag to the power side, frame
 * after frame.
 */
#include "puzzles/HomeLightSwitch.h"

#include "render/ResourceManager.h"

HomeLightSwitch::HomeLightSwitch() {
    typeName = "HOMELIGHTSWITCH";
    pickable = true;
    ResourceManager* resources = ResourceManager::GetInstance();
    body = new Entity3D();
    body->wantedModelName = "home_lightswitch";
    body->material.diffuseTexture = resources->GetTexture("wallSwitch_texture", true);
    body->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    body->material.SetSpecularIntensity(16.0f);
    body->pickingColor = pickingColor;
    body->pickable = true;
    body->outlineModel = resources->GetModel("home_lightswitch");
    body->outlineUsesMask = false;
    AddChild(body);
    knob = new Entity3D();
    knob->wantedModelName = "home_lightswitch_switch";
    knob->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    knob->material.SetSpecularIntensity(16.0f);
    knob->position = glm::vec3(0.0f, 0.0f, 0.5f);
    knob->pickingColor = pickingColor;
    knob->pickable = true;
    AddChild(knob);
}

HomeLightSwitch::~HomeLightSwitch() = default;

void HomeLightSwitch::Update(float dt) {
    Entity3D::Update(dt);
    // Sent every frame, so a power state set from elsewhere lasts only until the next update.
    SetPowered(on);
    // Clears an outline that other code may have switched on, as the plate does have an outline
    // model.
    if (body) body->outlineOn = false;
}

void HomeLightSwitch::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HOMELIGHTSWITCH");
    WriteTransformJSON(writer);
    writer.EndObject();
}
