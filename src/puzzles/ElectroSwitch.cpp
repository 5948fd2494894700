#include "puzzles/ElectroSwitch.h"

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "items/Pickup.h"
#include "puzzles/SwitchRecord.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

namespace {

const float kOnAngle = 0.7853982f;
const float kOffAngle = -0.7853982f;
const int kSine = 1;
const int kCirc = 8;
const int kIn = 0;

ElectroSwitch::Wiring roomWiring = nullptr;

}  // namespace

ElectroSwitch::ElectroSwitch(int switchId) : id(switchId) {
    typeName = "ELECTROSWITCH";
    pickable = true;
    if (id < 0) id = RandomObjectId();
    ResourceManager* resources = ResourceManager::GetInstance();

    basePart = new Entity3D();
    basePart->wantedModelName = "electroSwitchBase";
    basePart->material.diffuseTexture = resources->GetTexture("electroSwitchBase_texture", true);
    basePart->material.envStrength = 0.2f;
    basePart->outlineModel = resources->GetModel("electroSwitchBase_outline");
    basePart->outlineUsesMask = true;
    basePart->pickingColor = pickingColor;
    basePart->pickable = true;
    AddChild(basePart);

    // The handle keeps a colour of its own: only the plate picks the lever.
    handlePart = new Entity3D();
    handlePart->wantedModelName = "electroSwitchHandle";
    handlePart->material.envStrength = 0.2f;
    handlePart->rotation = glm::vec3(0.0f, 0.0f, kOffAngle);
    handlePart->pickable = true;
    AddChild(handlePart);
}

// The delayed on-effect and its holder are the tween owner's; the handle's
// swing is the handle's own.
ElectroSwitch::~ElectroSwitch() {
    tweenOwner.CancelAll();
    switchCallback = nullptr;
}

std::string ElectroSwitch::GetStateKey() const {
    if (!room || roomName.empty()) return "NULL";
    return roomName + "_ELECTROSWITCH" + std::to_string(id) + "_STATE";
}

float ElectroSwitch::PanFrom(float x) const {
    SceneManager* held = AttachedScene();
    return held ? (held->GetCamera3D()->position.x - x) * 0.01f : 0.0f;
}

void ElectroSwitch::Update(float dt) {
    Entity3D::Update(dt);
    basePart->outlineOn = false;
    if (!usable || !InteractionOwner::IsFree(this)) return;
    SceneManager* held = AttachedScene();
    if (!held || !held->IsPicked(pickingColor)) return;
    InteractionOwner::Claim(this);
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    basePart->outlineOn = true;
    if (IsInteractionActive(Interaction::SWITCH_INTERACT)) Toggle(false);
}

void ElectroSwitch::Toggle(bool immediate) {
    InputState::GetInstance()->ConsumeClick();
    isOn = !isOn;
    Tweener* engine = Tweener::GetInstance();
    if (isOn) {
        if (immediate) {
            Tween::RemoveTweensOf(&handlePart->rotation.z);
            handlePart->rotation.z = kOnAngle;
        } else {
            Tween::RemoveTweensOf(&handlePart->rotation.z);
            Tween::To({{&handlePart->rotation.z, kOnAngle}}, kCirc, kIn, 0.0f, nullptr, engine, 1.0f,
                      &handlePart->tweenOwner);
            tweenOwner.DeleteCallback(switchCallback);
            switchCallback = tweenOwner.MakeCallback([this] { OnSwitchedOn(); });
            Tween::DelayedCall(engine, 0.8f, switchCallback, &tweenOwner);
        }
    } else {
        // An on-effect still waiting is dropped; its holder stays until the
        // next on-throw.
        if (switchCallback) engine->RemoveTweensByCallback(switchCallback);
        Tween::RemoveTweensOf(&handlePart->rotation.z);
        Tween::To({{&handlePart->rotation.z, kOffAngle}}, kSine, kIn, 0.0f, nullptr, engine, 1.0f,
                  &handlePart->tweenOwner);
        Pickup::playSound("interior/switch_off", 0, 1.0f, PanFrom(position.x));
    }
    // The side just thrown picks the wiring: a spring-back inside it has
    // changed isOn by the time it returns.
    if (!springingBack) {
        if (isOn)
            RunOnWiring();
        else
            RunOffWiring();
    }
    if (!room || roomName.empty()) {
        // A room file's lever is thrown before it has a room: nothing is lost.
        if (!immediate && !unsavedReported)
            Log::Write("An ELECTROSWITCH outside a room has nowhere to keep its state; it is not saved.");
        unsavedReported = unsavedReported || !immediate;
        return;
    }
    GameIO::GetInstance()->SetBool(GetStateKey(), isOn, true);
}

void ElectroSwitch::SpringBack() {
    const bool outer = springingBack;
    springingBack = true;
    Toggle(false);
    springingBack = outer;
}

void ElectroSwitch::OnSwitchedOn() {
    UpdateMatrix();
    const glm::vec3 p(modelMatrix[3]);
    Pickup::playSound("interior/switch", 0, 1.0f, PanFrom(p.x));
    // The sparks belong to the scene; outside one there is nowhere to show
    // them.
    SceneManager* held = AttachedScene();
    if (!held) return;
    auto* sparks = new ParticleEmitter("electroSparkBurst");
    sparks->position = p;
    held->AddParticleEmitter(sparks);
    sparks->Burst(true);
}

void ElectroSwitch::SetWiring(Wiring wiring) { roomWiring = wiring; }

void ElectroSwitch::RunOnWiring() {
    if (onScriptSource.empty() || !roomWiring) return;
    roomWiring(*this, true);
}

// A lever taken out of its scene lets nothing go.
void ElectroSwitch::RunOffWiring() {
    if (offScriptSource.empty() || !roomWiring || !AttachedScene()) return;
    roomWiring(*this, false);
}

void ElectroSwitch::WriteJSON(JsonWriter& writer) {
    SwitchRecord{"ELECTROSWITCH", isOn, onScript, offScript, startUsable, false, id, false}.Write(writer, *this);
}
