/*
 * Runs a push button from picking to saved state. Update refreshes light, power and outline, then
 * passes a series of tests before a click reaches Toggle. Toggle flips isOn, moves the button part
 * by a tween, plays the sound, updates the room's lock flag and saves the state. The press light
 * and pressCallback outlive a single press, so the next press has to reuse or replace them.
 */
#include "puzzles/BigButton.h"

#include <rapidjson/prettywriter.h>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "hosts/RoomHost.h"
#include "render/ResourceManager.h"
#include "scene/InteractionOwner.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "puzzles/SwitchRecord.h"

namespace {

const int kBack = 10;
const int kOut = 1;
const float kPressedZ = -0.65f;
const float kReleasedZ = 0.0f;
const Color kPressLightColor(0.694f, 0.466f, 0.466f, 1.0f);

Entity3D* MakePart(BigButton* button, const char* model, const char* texture, const Color& color, float intensity) {
    ResourceManager* resources = ResourceManager::GetInstance();
    auto* part = new Entity3D();
    part->SetModel(resources->GetModel(model));
    part->material.diffuseTexture = resources->GetTexture(texture, true);
    part->material.color = color;
    part->material.specularValue = Color(1.0f, 1.0f, 1.0f, 1.0f);
    part->material.specularIntensity = intensity;
    // Both parts share the button's picking colour, so a hit on either counts as the button. The
    // constructor therefore assigns the colour before making them.
    part->pickingColor = button->pickingColor;
    part->SetPickable(true);
    button->AddChild(part);
    return part;
}

}  // namespace

BigButton::SoundPlayer BigButton::playSound = &AudioManager::PlaySound;

BigButton::BigButton(int buttonId, bool usableAtStart) : id(buttonId), startUsable(usableAtStart) {
    if (id < 0) id = RandomObjectId();
    typeName = "BIGBUTTON";
    usable = startUsable;
    SetPickable(true);
    AssignPickingColor();
    basePart = MakePart(this, "bigbutton_base", "bigbutton_base_texture", Color(0.686f, 0.686f, 0.686f, 1.0f), 48.0f);
    basePart->outlineModel = ResourceManager::GetInstance()->GetModel("bigbutton_base_outline");
    basePart->outlineUsesMask = false;
    buttonPart =
        MakePart(this, "bigbutton_button", "bigbutton_button_texture", Color(0.694f, 0.694f, 0.0f, 1.0f), 250.0f);
    buttonPart->material.envStrength = 0.75f;
    buttonPart->SetPosition(0.0f, 0.0f, 0.5f);
}

// The tween owner cancels the press and its callback; the light goes with
// the button's own lights.
BigButton::~BigButton() { pressCallback = nullptr; }

std::string BigButton::GetStateKey() const {
    if (roomName.empty()) return "NULL";
    return roomName + "_WALLSWITCH" + std::to_string(id) + "_STATE";
}

// For example, "room_factory3_c2" is third in the list and gives "CYLINDER_LOCK_SWITCH_3".
std::string BigButton::CylinderFlagFor(const std::string& room) {
    static const char* const kRooms[5] = {"room_factory3_a2", "room_factory3_b3", "room_factory3_c2",
                                          "room_factory3_d3", "room_factory3_e4"};
    for (int i = 0; i < 5; ++i)
        if (room == kRooms[i]) return "CYLINDER_LOCK_SWITCH_" + std::to_string(i + 1);
    return "";
}

// Setting depends on the on script and clearing on the off script, so a button with only an on
// script sets the flag and leaves it set.
void BigButton::SetCylinderLockFlags() {
    const std::string flag = CylinderFlagFor(roomName);
    if (!onScriptSource.empty() && !flag.empty()) GameIO::GetInstance()->SetBool(flag, true, true);
}

void BigButton::ClearCylinderLockFlags() {
    const std::string flag = CylinderFlagFor(roomName);
    if (!offScriptSource.empty() && !flag.empty()) GameIO::GetInstance()->SetBool(flag, false, true);
}

void BigButton::Play(const std::string& sound, float x) {
    // A button 50 units to the right of the camera gives a pan of -0.5; without a scene the sound
    // is centred.
    const float pan = scene ? (scene->GetCamera3D()->position.x - x) * 0.01f : 0.0f;
    if (playSound) playSound(sound, 0, 1.0f, pan);
}

// Overwrites pressLight, so callers first drop the old light or check that there is none. The
// position comes from the translation column of the model matrix.
void BigButton::MakePressLight() {
    const glm::vec3 p(modelMatrix[3]);
    pressLight = new PointLight(-1);
    pressLight->Set(1.0f, 2.0f, kPressLightColor, glm::vec3(p.x, p.y, p.z - 2.0f));
    AddPointLight(pressLight);
}

void BigButton::DropPressLight() {
    if (!pressLight) return;
    PointLight* old = pressLight;
    pressLight = nullptr;
    // The light leaves the button's list before it is deleted, so the list never holds a dangling
    // pointer.
    RemovePointLight(old);
    delete old;
}

// Called through pressCallback. It replaces the light made when the press began with one at the
// button's present place.
void BigButton::OnPressed() {
    DropPressLight();
    MakePressLight();
}

// With immediate, switching on just places the part, with no light, sound or tween; switching off
// takes the ordinary release path either way.
void BigButton::Toggle(bool immediate, bool save) {
    InputState::GetInstance()->ConsumeClick();
    isOn = !isOn;
    if (isOn && immediate) {
        buttonPart->position.z = kPressedZ;
    } else if (isOn) {
        if (!pressLight) MakePressLight();
        Play("interior/bigbutton_on", modelMatrix[3].x);
        // The callback of an earlier press is still held here; deleting it first leaves the button
        // with one at most.
        if (pressCallback) tweenOwner.DeleteCallback(pressCallback);
        pressCallback = tweenOwner.MakeCallback([this] { OnPressed(); });
        Tween::To({{&buttonPart->position.z, kPressedZ}}, kBack, kOut, 0.0f, pressCallback, Tweener::GetInstance(),
                  0.5f, &tweenOwner);
    } else {
        // An unfinished press must stop here, or its tween would go on pulling the part in against
        // the release.
        if (pressCallback) Tweener::GetInstance()->RemoveTweensByCallback(pressCallback);
        Tween::To({{&buttonPart->position.z, kReleasedZ}}, kBack, kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f,
                  &tweenOwner);
        Play("interior/bigbutton_off", position.x);
    }
    // The lock flag follows the switch even when save is false; only the button's own state below
    // depends on save and saveState.
    if (isOn) SetCylinderLockFlags();
    else ClearCylinderLockFlags();
    if (!save || !saveState) return;
    // Every button without a room would share the one key.
    if (roomName.empty()) Log::Write("A big button outside any room keeps its state unsaved.");
    else GameIO::GetInstance()->SetBool(GetStateKey(), isOn, true);
}

void BigButton::Update(float dt) {
    Entity3D::Update(dt);
    // After a release the light stays in place at zero intensity, ready for the next press. It is
    // null after an immediate switch-on.
    if (pressLight) pressLight->intensity = isOn ? 4.0f : 0.0f;
    SetPowered(isOn);
    // Cleared before the early returns, so the outline goes out on the first frame the button is
    // no longer picked. Power is set above them for the same reason: an unusable button still
    // feeds its wires.
    basePart->outlineOn = false;
    if (!usable || !InteractionOwner::IsFree(this)) return;
    if (navigationState && (navigationState->IsDeckShown() || navigationState->IsShelfOpen())) return;
    if (!FindScene() || !scene->IsPicked(pickingColor)) return;
    InteractionOwner::Claim(this);
    if (InputState::GetInstance()->inputMode == 0) CursorRequest = CURSOR_HAND;
    else CursorHint = 1;
    basePart->outlineOn = true;
    if (IsInteractionActive(Interaction::SWITCH_INTERACT)) Toggle(false, true);
}

void BigButton::WriteJSON(JsonWriter& writer) {
    // Writes startUsable, not usable, so a change of usability during play does not enter the
    // record.
    SwitchRecord{"BIGBUTTON", isOn, onScript, offScript, startUsable, saveState, id}.Write(writer, *this);
}
