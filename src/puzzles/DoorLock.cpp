/*
 * Runs a lock that goes from LOCKED through UNLOCKING to UNLOCKED as a gem is seated, with BROKEN
 * as a separate state that throws sparks. Use hands the gem to InsertGem, whose last tween calls
 * SetLockState on completion; that swaps the texture, fades the two lights and frees the guarded
 * door. Update places the lights and decides the outline every frame. The lights join and leave
 * the scene through the attach and detach hooks, and they must be out of it before the destructor
 * deletes them.
 */
#include "puzzles/DoorLock.h"

#include <algorithm>
#include <cmath>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "hosts/FirstPersonHost.h"
#include "hosts/RoomHost.h"
#include "items/Pickup.h"
#include "puzzles/AngleWrap.h"
#include "puzzles/GuardedDoor.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/LightIntensityFunc.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

namespace {

namespace ED = EnumDefinitions;

const int kSine = 1;
const int kIn = 0;
const int kOut = 1;
const float kLightRadius = 2.0f;
const int kSwitchedLockId = 25;

PointLight* MakeLight(float intensity, const Color& colour, Entity* owner) {
    auto* light = new PointLight(-1);
    light->Set(intensity, kLightRadius, colour, glm::vec3(0.0f));
    light->parentOnly = true;
    // Update writes world positions into the light, so the owner's transform must not be applied
    // on top.
    light->inheritParentTransform = false;
    light->parent = owner;
    return light;
}

void TakeOut(PointLight* light, SceneManager* scene) {
    if (light && scene) scene->RemovePointLight(light);
}

}  // namespace

DoorLock::DoorLock(int lockId) : id(lockId) {
    if (id < 0) id = RandomObjectId();
    typeName = "LOCK";
    pickable = true;
    glow = true;
    scale = glm::vec3(1.5f);

    ResourceManager* resources = ResourceManager::GetInstance();
    lockModel = new Entity3D();
    lockModel->wantedModelName = "lock";
    lockModel->material.diffuseTexture = resources->GetTexture("lock_closed_texture", true);
    lockModel->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    lockModel->material.SetSpecularIntensity(16.0f);
    lockModel->pickingColor = pickingColor;
    lockModel->pickable = true;
    lockModel->outlineModel = resources->GetModel("lock_outline");
    AddChild(lockModel);

    unlockedLight = MakeLight(0.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), this);
    lockedLight = MakeLight(1.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), this);
}

DoorLock::~DoorLock() {
    SceneManager* held = AttachedScene();
    TakeOut(unlockedLight, held);
    TakeOut(lockedLight, held);
    // The intensity tweens reach into the lights; the flash and seating
    // completions reach into this lock.
    tweenOwner.CancelAll();
    for (PointLight* light : {unlockedLight, lockedLight}) {
        if (!light) continue;
        // This also drops intensity tweens that were not started through this lock's tween owner,
        // since the float they write to is about to be freed.
        Tween::RemoveTweensOf(&light->intensity);
        delete light;
    }
    unlockedLight = lockedLight = nullptr;
}

void DoorLock::OnAddedToScene(SceneManager* newScene) {
    UsableEntity::OnAddedToScene(newScene);
    SceneManager* held = AttachedScene();
    if (!held) return;
    for (PointLight* light : {unlockedLight, lockedLight}) {
        if (!light) continue;
        // A light that has left a scene may still carry the removal mark, so it is cleared before
        // the light enters again. The search below keeps a light from being listed twice when the
        // hook runs again for the same scene.
        light->markedForRemoval = false;
        auto& list = held->pointLights;
        if (std::find(list.begin(), list.end(), light) == list.end()) held->AddPointLight(light);
    }
}

void DoorLock::OnRemovedFromScene(SceneManager* oldScene) {
    UsableEntity::OnRemovedFromScene(oldScene);
    SceneManager* held = oldScene ? oldScene : AttachedScene();
    TakeOut(unlockedLight, held);
    TakeOut(lockedLight, held);
}

bool DoorLock::CanUse(Entity3D* item) {
    // Requiring LOCKED also turns away a second gem while the first is still on its way in,
    // because InsertGem has set UNLOCKING by then.
    if (!item || !enabled || state != ED::LOCKED) return false;
    const std::string type = item->GetTypeName();
    return type == "GEM" || type == "FIRSTPERSONGEM";
}

void DoorLock::Use(Entity3D* item) { InsertGem(item, false, true); }

bool DoorLock::IsInInteractionZone() const {
    if (!firstPersonState) return true;
    SceneManager* held = AttachedScene();
    return held && firstPersonState->IsInInteractionZone(held->GetCamera3D()->position);
}

glm::vec3 DoorLock::WorldPosition() const { return glm::vec3(modelMatrix[3]); }

void DoorLock::SetLightRadius(float radius) {
    for (PointLight* light : {unlockedLight, lockedLight})
        if (light) light->radius = radius;
}

void DoorLock::Update(float dt) {
    Entity3D::Update(dt);
    // This one lock follows its saved flag on every frame, so a value given through SetEnabled
    // lasts only until the next Update.
    if (id == kSwitchedLockId) enabled = GameIO::GetInstance()->GetBool("HEX_LOCK_SWITCH");

    SceneManager* held = AttachedScene();
    if (lockModel) {
        lockModel->outlineUsesMask = outlineUsesMask;
        lockModel->matrixDirty = true;
        lockModel->outlineOn = false;
        // The outline has two sets of conditions. With a first-person host the camera must stand
        // in the zone. Otherwise the shared interaction must be free and the room idle, with
        // neither deck nor shelf open, and the hovered lock then claims the interaction so that
        // others hold back.
        if (state != ED::UNLOCKED && enabled && held) {
            if (firstPersonState) {
                if (IsInInteractionZone()) lockModel->outlineOn = held->IsPicked(pickingColor);
            } else if (InteractionOwner::IsFree(this) && navigationState && !navigationState->IsBusy() &&
                       !navigationState->IsDeckShown() && !navigationState->IsShelfOpen()) {
                if (held->IsPicked(pickingColor)) {
                    lockModel->outlineOn = true;
                    InteractionOwner::Claim(this);
                }
            }
        }
    }

    UpdateMatrix();
    const glm::vec3 p = WorldPosition();
    const float theta = rotation.y;
    const float s = std::sin(theta), c = std::cos(theta);
    // A disabled lock goes dark through the radius; the intensities stay as they are, so the right
    // light shows again once it is enabled.
    SetLightRadius(enabled ? kLightRadius : 0.0f);
    // The lights sit one unit in front of the lock and half a unit to either side, turned with it
    // about y. At theta 0 the green one is at x + 0.5, z + 1 and the red at x - 0.5, z + 1; at a
    // quarter turn they are at x + 1, z - 0.5 and x + 1, z + 0.5.
    if (unlockedLight) unlockedLight->position = glm::vec3(p.x + s + 0.5f * c, p.y + 1.4f, p.z + c - 0.5f * s);
    if (lockedLight) lockedLight->position = glm::vec3(p.x + s - 0.5f * c, p.y + 1.4f, p.z + c + 0.5f * s);

    if (state == ED::BROKEN && sparkEmitter) {
        // The chance is per call and not scaled by dt: at 60 updates a second it averages 1.5
        // bursts a second.
        if (RandomFloat(0.0f, 1.0f) < 0.025f) sparkEmitter->Burst(false);
        sparkEmitter->position = p;
    }
}

void DoorLock::InsertGem(Entity3D* newGem, bool instant, bool openDoor) {
    if (!newGem) return;
    // Set directly, not through SetLockState: nothing is to be shown yet, and the later change to
    // UNLOCKED still counts as a new state.
    state = ED::UNLOCKING;
    gem = newGem;
    gem->SetParent(nullptr);
    gem->inheritParentTransform = true;
    AddChild(gem);
    if (auto* pickup = dynamic_cast<Pickup*>(gem)) pickup->held = true;
    // Its light and sparkles enter the lock's scene with it.
    if (SceneManager* held = AttachedScene()) gem->OnAddedToScene(held);
    // A tween still carrying it toward the inventory would fight the seat.
    for (float* value : {&gem->position.x, &gem->position.y, &gem->position.z, &gem->scale.x, &gem->scale.y,
                         &gem->scale.z, &gem->rotation.x, &gem->rotation.y, &gem->rotation.z})
        Tween::RemoveTweensOf(value);

    gem->position = glm::vec3(0.0f, -0.5f, 2.0f);
    gem->scale = glm::vec3(0.35f);
    for (int i = 0; i < 3; ++i) gem->rotation[i] = WrapTurnsUpToOne(gem->rotation[i], "A gem's rotation");

    if (instant) {
        gem->rotation = glm::vec3(0.0f, 0.0f, 0.3f);
        gem->position = glm::vec3(0.0f, -0.5f, 0.2f);
        SetLockState(ED::UNLOCKED, openDoor);
    } else {
        Tweener* engine = Tweener::GetInstance();
        Tween::To({{&gem->rotation.x, 0.0f}, {&gem->rotation.y, 0.0f}, {&gem->rotation.z, 0.3f}}, kSine, kOut, 0.0f,
                  nullptr, engine, 0.75f, &gem->tweenOwner);
        // A second gem before the first has seated replaces its completion.
        tweenOwner.DeleteCallback(insertCallback);
        insertCallback = tweenOwner.MakeCallback([this, openDoor] { SetLockState(ED::UNLOCKED, openDoor); });
        // The push waits out the 0.75 seconds of turning and then takes 0.5, so the lock opens
        // 1.25 seconds after the gem goes in.
        Tween::To({{&gem->position.z, 0.2f}}, kSine, kOut, 0.75f, insertCallback, engine, 0.5f, &gem->tweenOwner);
        Pickup::playSound("interior/lock_activate", 0, 1.0f, 0.0f);
    }
    // Saved before the animation ends, so leaving the room halfway does not lose the unlocking.
    GameIO::GetInstance()->SetBool(UnlockedKey(), true, true);
}

void DoorLock::SetLockState(ED::LockState newState, bool openDoor) {
    // Setting the same state again restarts no fade and does not open the door a second time.
    if (newState == state) return;
    state = newState;
    ResourceManager* resources = ResourceManager::GetInstance();
    Tweener* engine = Tweener::GetInstance();
    switch (state) {
    case ED::LOCKED:
        if (lockModel) lockModel->material.diffuseTexture = resources->GetTexture("lock_closed_texture", true);
        if (unlockedLight) Tween::To({{&unlockedLight->intensity, 0.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        if (lockedLight) Tween::To({{&lockedLight->intensity, 1.0f}}, kSine, kIn, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        break;
    case ED::UNLOCKED:
        if (lockModel) lockModel->material.diffuseTexture = resources->GetTexture("lock_open_texture", true);
        if (unlockedLight) Tween::To({{&unlockedLight->intensity, 1.0f}}, kSine, kIn, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        if (lockedLight) Tween::To({{&lockedLight->intensity, 0.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        if (door) {
            // The block is lifted even when openDoor is false; the door then stays shut but can be
            // used.
            door->SetBlocked(false);
            if (openDoor) door->Open(false);
        }
        break;
    case ED::BROKEN:
        if (!sparkEmitter) {
            sparkEmitter = new ParticleEmitter("smallSparkBurst");
            AddParticleEmitter(sparkEmitter);
        }
        if (lockModel) lockModel->material.diffuseTexture = resources->GetTexture("lock_open_texture", true);
        // The intensities are set outright here, and a fade still running would overwrite them on
        // its next step.
        for (PointLight* light : {unlockedLight, lockedLight})
            if (light) Tween::RemoveTweensOf(&light->intensity);
        if (unlockedLight) unlockedLight->intensity = 1.0f;
        if (lockedLight) lockedLight->intensity = 0.0f;
        GameIO::GetInstance()->SetBool(BrokenKey(), true, true);
        break;
    default:
        break;
    }
}

void DoorLock::OnTriedLocked() {
    if (state != ED::LOCKED) return;
    const glm::vec3 p = WorldPosition();
    float pan = 0.0f;
    if (SceneManager* held = AttachedScene()) pan = (held->GetCamera3D()->position.x - p.x) * 0.01f;
    Pickup::playSound("interior/door_locked", 0, 0.5f, pan);
    if (!lockedLight) return;
    lockedLight->intensity = 3.0f;
    auto* pulse = new LightIntensityFunc_PulseSlow();
    pulse->speed = 30.0f;
    lockedLight->SetIntensityFunc(pulse);
    lockedLight->intensityFuncName = "PULSE_SLOW";
    Tween::RemoveTweensOf(&lockedLight->intensity);
    // A click during a flash starts it afresh. The earlier completion has to go, or it could end
    // the new pulse too soon.
    tweenOwner.DeleteCallback(flashCallback);
    flashCallback = tweenOwner.MakeCallback([this] { EndFlash(); });
    // The red light falls from 3 back to its steady 1 over 0.75 seconds, pulsing until EndFlash
    // takes the function away.
    Tween::To({{&lockedLight->intensity, 1.0f}}, kSine, kOut, 0.0f, flashCallback, Tweener::GetInstance(), 0.75f,
              &tweenOwner);
}

void DoorLock::EndFlash() {
    if (!lockedLight) return;
    lockedLight->SetIntensityFunc(nullptr);
    lockedLight->intensityFuncName.clear();
}

void DoorLock::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("LOCK");
    writer.Key("door");
    writer.Int(doorIndex);
    writer.Key("id");
    writer.Int(id);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// Room "A" and id 3 give LOCK_A_3_UNLOCKED; two locks with the same room and id would share their
// saved state.
std::string DoorLock::UnlockedKey() const { return "LOCK_" + roomName + "_" + std::to_string(id) + "_UNLOCKED"; }
std::string DoorLock::BrokenKey() const { return "LOCK_" + roomName + "_" + std::to_string(id) + "_BROKEN"; }
