/*
 * Runs a two-state switch from click to saved state. Each Update fades the spark light, passes the
 * on state to SetPowered and then looks for a click, which goes to Toggle. Toggle flips the state,
 * turns the knob, runs the room wiring and saves; when animated, it leaves the sound and sparks of
 * switching on to OnSwitchedOn, reached later through pendingCallback. A saved state comes in
 * through Restore instead, and its wiring waits for LoadState.
 */
#include "puzzles/WallSwitch.h"

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "hosts/RoomHost.h"
#include "items/Pickup.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "puzzles/SwitchRecord.h"

namespace {

const float kPi = 3.1415927f;
const int kSine = 1;
const int kCirc = 8;
const int kIn = 0;
const int kOut = 1;

// Plate and knob both get the switch's own picking colour, so a pick on either one passes the
// IsPicked test in Update.
Entity3D* MakePart(const char* model, const Color& picking) {
    auto* part = new Entity3D();
    part->wantedModelName = model;
    part->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    part->material.SetSpecularIntensity(16.0f);
    part->pickingColor = picking;
    part->pickable = true;
    return part;
}

}  // namespace

WallSwitch::WallSwitch(int switchId, bool startUsable) : id(switchId), startUsable(startUsable), usable(startUsable) {
    typeName = "WALLSWITCH";
    pickable = true;
    if (id < 0) id = RandomObjectId();
    ResourceManager* resources = ResourceManager::GetInstance();
    body = MakePart("wallSwitch", pickingColor);
    body->material.diffuseTexture = resources->GetTexture("wallSwitch_texture", true);
    body->outlineModel = resources->GetModel("lock_outline");
    body->outlineUsesMask = false;
    AddChild(body);
    knob = MakePart("wallSwitchKnob", pickingColor);
    knob->position = glm::vec3(0.0f, 0.0f, 0.5f);
    AddChild(knob);
}

WallSwitch::~WallSwitch() {
    // The knob's tween is the knob's own; the delayed switching-on and the
    // flash are this switch's.
    tweenOwner.CancelAll();
    DropSparkLight();
}

glm::vec3 WallSwitch::WorldPosition() const { return glm::vec3(modelMatrix[3]); }

// The pan follows the camera's x distance from p: a camera at x 150 and a switch at 100 give 0.5.
// Without a scene there is no camera to measure from, and the result is 0.
float WallSwitch::PanFrom(const glm::vec3& p) const {
    SceneManager* held = AttachedScene();
    return held ? (held->GetCamera3D()->position.x - p.x) * 0.01f : 0.0f;
}

void WallSwitch::DropSparkLight() {
    if (!sparkLight) return;
    // The scene must let go of the light, and tweens must stop writing to its intensity, before
    // the delete below; either would otherwise hold a pointer to freed memory.
    if (SceneManager* held = AttachedScene()) held->RemovePointLight(sparkLight);
    Tween::RemoveTweensOf(&sparkLight->intensity);
    delete sparkLight;
    sparkLight = nullptr;
}

void WallSwitch::OnRemovedFromScene(SceneManager* oldScene) {
    if (sparkLight) {
        SceneManager* held = oldScene ? oldScene : AttachedScene();
        if (held) held->RemovePointLight(sparkLight);
        delete sparkLight;
        sparkLight = nullptr;
    }
    UsableEntity::OnRemovedFromScene(oldScene);
}

// Room name cellar and id 3 give cellar_WALLSWITCH3_STATE, so two switches of one room with the
// same id would share a saved value.
std::string WallSwitch::StateKey() const {
    if (roomName.empty()) return "";
    return roomName + "_WALLSWITCH" + std::to_string(id) + "_STATE";
}

void WallSwitch::Update(float dt) {
    Entity3D::Update(dt);
    UpdateSparkLight(dt);
    // Sent before the early returns below, so a switch that is not usable still passes on its
    // state. A click handled further down reaches this call on the next frame.
    SetPowered(on);
    if (body) body->outlineOn = false;

    if (!usable) return;
    if (navigationState &&
        (navigationState->IsBusy() || navigationState->IsDeckShown() || navigationState->IsShelfOpen()))
        return;
    SceneManager* held = AttachedScene();
    if (!held || !InteractionOwner::IsFree(this) || !held->IsPicked(pickingColor)) return;
    InteractionOwner::Claim(this);
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    if (body) body->outlineOn = true;
    if (IsInteractionActive(Interaction::SWITCH_INTERACT)) Toggle(false, true);
}

void WallSwitch::Toggle(bool instant, bool save) {
    InputState::GetInstance()->ConsumeClick();
    on = !on;
    Tweener* engine = Tweener::GetInstance();
    if (on) {
        if (instant) {
            if (knob) knob->rotation.x = kPi;
        } else {
            if (knob) Tween::To({{&knob->rotation.x, kPi}}, kCirc, kIn, 0.0f, nullptr, engine, 0.5f, &knob->tweenOwner);
            // pendingCallback keeps its value after it has fired or been dropped; the old callback
            // goes here, just before its successor is made.
            tweenOwner.DeleteCallback(pendingCallback);
            pendingCallback = tweenOwner.MakeCallback([this] { OnSwitchedOn(); });
            // The knob takes 0.5 s to turn, so sound and sparks come 0.1 s before it comes to
            // rest.
            Tween::DelayedCall(engine, 0.4f, pendingCallback, &tweenOwner);
        }
    } else {
        // A switching-on not yet carried out is dropped.
        if (pendingCallback) engine->RemoveTweensByCallback(pendingCallback);
        if (instant) {
            if (knob) knob->rotation.x = 0.0f;
        } else {
            if (knob) Tween::To({{&knob->rotation.x, 0.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.5f, &knob->tweenOwner);
            UpdateMatrix();
            Pickup::playSound("interior/switch_off", 0, 1.0f, PanFrom(WorldPosition()));
        }
    }
    // The wiring runs at the moment of the flip even when animated, not with the delayed
    // OnSwitchedOn, and it already sees the new value of on.
    if (on && !onScriptSource.empty()) RunOnWiring(instant);
    if (!on && !offScriptSource.empty()) RunOffWiring(instant);
    if (save && saveState) {
        const std::string key = StateKey();
        if (key.empty())
            Log::Write("A WALLSWITCH outside a room has nowhere to keep its state; it is not saved.");
        else
            GameIO::GetInstance()->SetBool(key, on, true);
    }
}

void WallSwitch::Restore(bool value) {
    if (value != on) {
        on = value;
        // A switching-on still waiting is dropped; the knob stands at once.
        if (!on && pendingCallback) Tweener::GetInstance()->RemoveTweensByCallback(pendingCallback);
        if (knob) knob->rotation.x = on ? kPi : 0.0f;
        const std::string key = StateKey();
        if (saveState && !key.empty()) GameIO::GetInstance()->SetBool(key, on, true);
    }
    // Set even when value equals the current state, so a switch restored as off still gets its off
    // wiring run in LoadState.
    restoredWiringPending = true;
}

void WallSwitch::LoadState() {
    if (!restoredWiringPending) return;
    // Cleared before the wiring runs, so neither a later showing of the room nor a LoadState
    // reached from within the wiring runs it again.
    restoredWiringPending = false;
    if (on)
        RunOnWiring(true);
    else
        RunOffWiring(true);
}

void WallSwitch::OnSwitchedOn() {
    // WorldPosition reads the translation column of modelMatrix, so the matrix has to be brought
    // up to date first.
    UpdateMatrix();
    const glm::vec3 p = WorldPosition();
    SceneManager* held = AttachedScene();
    Pickup::playSound("interior/switch", 0, 1.0f, PanFrom(p));
    // Sparks and light belong to the scene; outside one there is nowhere to
    // show them.
    if (!held) return;
    auto* sparks = new ParticleEmitter("smallSparkBurst");
    sparks->position = p;
    held->AddParticleEmitter(sparks);
    sparks->Burst(true);
    // The light of an earlier switching-on may still be fading; it must go first, or overwriting
    // the pointer would lose it.
    DropSparkLight();
    sparkLight = new PointLight(-1);
    sparkLight->Set(4.0f, 10.0f, Color(242.0f / 255.0f, 232.0f / 255.0f, 194.0f / 255.0f, 1.0f),
                    glm::vec3(p.x, p.y, p.z + 1.0f));
    held->AddPointLight(sparkLight);
}

void WallSwitch::UpdateSparkLight(float dt) {
    if (!sparkLight) return;
    // The fall is 10 units per second whatever the frame rate: an intensity of 1.0 becomes 0.84
    // after 0.016 s.
    const float v = sparkLight->GetCurrentIntensity() - 10.0f * dt;
    if (v <= 0.0f)
        DropSparkLight();
    else
        sparkLight->intensity = v;
}

namespace {
WallSwitch::Wiring roomWiring = nullptr;
}

void WallSwitch::SetWiring(Wiring wiring) { roomWiring = wiring; }

void WallSwitch::RunOnWiring(bool instant) {
    if (onScriptSource.empty() || !roomWiring) return;
    roomWiring(*this, true, instant);
}

void WallSwitch::RunOffWiring(bool instant) {
    if (offScriptSource.empty() || !roomWiring) return;
    roomWiring(*this, false, instant);
}

void WallSwitch::WriteJSON(JsonWriter& writer) {
    // The record takes startUsable, not usable, so a change of usable during play does not alter
    // what is written.
    SwitchRecord{"WALLSWITCH", on, onScriptName, offScriptName, startUsable, saveState, id}.Write(writer, *this);
}
