/*
 * Turns the door lock into one driven by power: the constructor swaps the model, the gem methods
 * do nothing, and OnPowered alone moves the state here. Power coming on goes through the inherited
 * SetLockState, which fades the lights and opens the door, and then the key is saved and the sound
 * played. Update calls Entity3D's version directly, so the lock's hover and spark handling does
 * not run.
 */
#include "puzzles/DoorIndicator.h"

#include <rapidjson/prettywriter.h>

#include "app/GameIO.h"
#include "app/Log.h"
#include "render/ResourceManager.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

DoorIndicator::SoundPlayer DoorIndicator::playSound = &AudioManager::PlaySound;

DoorIndicator::DoorIndicator() : DoorLock(-1) {
    typeName = "DOOR_INDICATOR";
    // The gem lock's model would stay drawn beside the indicator's own.
    if (lockModel) {
        // The old model leaves the child list before it is deleted; otherwise the list would keep
        // a pointer to freed memory.
        lockModel->MarkForRemoval();
        PurgeRemovedChildren();
        delete lockModel;
    }
    ResourceManager* resources = ResourceManager::GetInstance();
    lockModel = new Entity3D();
    lockModel->SetModel(resources->GetModel("doorIndicator"));
    lockModel->material.diffuseTexture = resources->GetTexture("lock_closed_texture", true);
    lockModel->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    lockModel->material.SetSpecularIntensity(16.0f);
    lockModel->pickingColor = pickingColor;
    lockModel->pickable = true;
    AddChild(lockModel);
}

DoorIndicator::~DoorIndicator() = default;

bool DoorIndicator::CanUse(Entity3D*) { return false; }
void DoorIndicator::InsertGem(Entity3D*, bool, bool) {}

void DoorIndicator::Update(float dt) {
    Entity3D::Update(dt);
    UpdateMatrix();
    // Beside the indicator whichever way it faces.
    const glm::vec3 p(modelMatrix[3]);
    if (unlockedLight) unlockedLight->position = p + glm::vec3(-0.5f, 0.0f, -1.0f);
    if (lockedLight) lockedLight->position = p + glm::vec3(0.5f, 0.0f, -1.0f);
}

std::string DoorIndicator::DoorUnlockedKey() const {
    return "LOCK_" + roomName + "_" + std::to_string(doorIndex) + "_UNLOCKED";
}

void DoorIndicator::OnPowered(bool on) {
    if (!on) {
        // Repeated calls without power cost little, since SetLockState returns at once when the
        // state is unchanged.
        SetLockState(EnumDefinitions::LOCKED, false);
        return;
    }
    // Sources power every frame: only the turn to unlocked saves and sounds.
    if (state == EnumDefinitions::UNLOCKED) return;
    SetLockState(EnumDefinitions::UNLOCKED, true);
    if (roomName.empty()) Log::Write("A door indicator outside any room keeps its unlocking unsaved.");
    else GameIO::GetInstance()->SetBool(DoorUnlockedKey(), true, true);
    SceneManager* held = AttachedScene();
    // The pan grows with the camera's distance along x: a camera 50 units to the positive side
    // gives 0.5. Without a scene it stays centred.
    const float pan = held ? (held->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f : 0.0f;
    if (playSound) playSound("interior/door_indicator", 0, 1.0f, pan);
}

void DoorIndicator::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("DOOR_INDICATOR");
    writer.Key("door");
    writer.Int(doorIndex);
    WriteTransformJSON(writer);
    writer.EndObject();
}
