#include "items/GearPickup.h"

#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "hosts/RoomHost.h"
#include "items/Inventory.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "scene/SceneManager.h"

GearPickup::GearPickup(int id, const std::string& model) : Pickup(false), id(id) {
    wantedModelName = model;
    outlineModel = ResourceManager::GetInstance()->GetModel(model + "_outline");
    material.SetColor(Color(0.35f, 0.35f, 0.35f, 1.0f));
    material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.SetSpecularIntensity(8.0f);
    baseScale = 0.1f;
    spinSpeed = 0.25f;
    SetScale(0.05f, 0.05f, 0.05f);
    SetRotation(0.0f, -0.785f, RandomFloat(0.0f, 3.14159265f));
    typeName = "GEAR_PICKUP";
}

GearPickup::~GearPickup() = default;

std::string GearPickup::GetPresentKey(const std::string& roomName) const {
    if (roomName.empty()) return "NULL";
    return roomName + "_GEARPICKUP" + std::to_string(id) + "_PRESENT";
}

void GearPickup::Update(float dt) {
    Entity3D::Update(dt);
    if (held) return;
    // The cogs in the row keep turning too.
    rotation.z += spinSpeed * dt;
    if (collected) return;
    HoverStep(Interaction::GEARPICKUP_INTERACT);
}

void GearPickup::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, "GEAR_PICKUP");
    writer.Key("id");
    writer.Int(id);
    // The size is the model, and the record builds a small gear unless told
    // otherwise: without it a large gear would come back small.
    if (wantedModelName != "gearSmall") {
        writer.Key("model");
        writer.String(wantedModelName.c_str());
    }
    EndRecord(writer);
}

void GearPickup::SetShaderUniforms(Shader* shader) {
    // The light stands 10 toward the camera, on whichever side of the gear
    // the camera looks from: our rooms are seen along +z.
    float towardEye = 10.0f;
    if (FindScene() && scene->camera3D.position.z < WorldPosition().z) towardEye = -10.0f;
    SetPickupLighting(shader, glm::vec3(10.0f, 10.0f, towardEye), false);
    if (shader && FindScene()) {
        const glm::vec3& eye = scene->camera3D.position;
        GL::Uniform3f(shader->cameraPositionLocation, eye.x, eye.y, eye.z);
    }
}

void GearPickup::OnPickedUp() {
    InputState::GetInstance()->ConsumeClick();
    collected = true;
    held = false;
    outlineOn = hovered = false;
    RoomHost* taker = owner;
    if (!taker) return;
    owner = nullptr;
    const std::string room = taker->GetRoomName();
    // The large gear of that room is the interactive cog it dropped: the
    // cog's own key keeps it from coming back.
    const std::string key = room == "room_factory2_a2"
                                ? "room_factory2_a2_INTERACTIVECOG" + std::to_string(id) + "_PRESENT"
                                : GetPresentKey(room);
    GameIO::GetInstance()->SetBool(key, false, true);
    if (Inventory* inventory = taker->GetInventory()) inventory->AddItem(0.025f, this);
}
