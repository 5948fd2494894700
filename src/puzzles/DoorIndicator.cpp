#include "puzzles/DoorIndicator.h"

#include <rapidjson/prettywriter.h>

#include "app/GameIO.h"
#include "app/Log.h"
#include "puzzles/GuardedDoor.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

DoorIndicator::SoundPlayer DoorIndicator::playSound = &AudioManager::PlaySound;

DoorIndicator::DoorIndicator() : DoorLock(-1) {
    typeName = "DOOR_INDICATOR";
    SetScale(1.5f, 1.5f, 1.5f);
    SetPickable(true);
    AssignPickingColor();
    ResourceManager* resources = ResourceManager::GetInstance();
    body = new Entity3D();
    body->SetModel(resources->GetModel("doorIndicator"));
    body->material.diffuseTexture = resources->GetTexture("lock_closed_texture", true);
    body->material.specularValue = Color(1.0f, 1.0f, 1.0f, 1.0f);
    body->material.specularIntensity = 16.0f;
    body->pickingColor = pickingColor;
    body->SetPickable(true);
    AddChild(body);
}

DoorIndicator::~DoorIndicator() { body = nullptr; }

bool DoorIndicator::CanUse(Entity3D*) { return false; }
void DoorIndicator::InsertGem(Entity3D*, bool, bool) {}

void DoorIndicator::Update(float dt) { Entity3D::Update(dt); }

std::string DoorIndicator::DoorUnlockedKey() const {
    return "LOCK_" + roomName + "_" + std::to_string(doorNumber) + "_UNLOCKED";
}

void DoorIndicator::OnPowered(bool on) {
    if (!on) {
        lockState = EnumDefinitions::LOCKED;
        if (door) door->SetBlocked(true);
        body->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("lock_closed_texture", true);
        return;
    }
    if (lockState == EnumDefinitions::UNLOCKED) return;
    lockState = EnumDefinitions::UNLOCKED;
    body->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("lock_open_texture", true);
    if (door) door->SetBlocked(false);
    if (roomName.empty()) Log::Write("A door indicator outside any room keeps its unlocking unsaved.");
    else GameIO::GetInstance()->SetBool(DoorUnlockedKey(), true, true);
    const float pan = scene ? (scene->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f : 0.0f;
    if (playSound) playSound("interior/door_indicator", 0, 1.0f, pan);
}

void DoorIndicator::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("DOOR_INDICATOR");
    writer.Key("door");
    writer.Int(doorNumber);
    WriteTransformJSON(writer);
    writer.EndObject();
}
