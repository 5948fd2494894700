/*
 * Shows a port as a fixed frame and a door whose vertical scale is the shutter's pose: 1 is
 * closed, 0 is rolled up. Entering and leaving only tween that scale, and each update then works
 * out the texture coordinates from it. BuildModels has to run before a roll can show, since the
 * other methods skip the door while it is null.
 */
#include "world/RollPort.h"

#include "app/Tween.h"
#include "render/ResourceManager.h"
#include "hosts/ExteriorHost.h"
#include "world/PartHelpers.h"

namespace {
const int kBounce = 9;
const int kOut = 1;
}  // namespace

RollPort::RollPort() {
    roll = true;
    pickable = true;
}

void RollPort::BuildModels() {
    ResourceManager* resources = ResourceManager::GetInstance();
    frame = new Entity3D();
    frame->SetModel(resources->GetModel("rollPortFrame"));
    frame->material.diffuseTexture = resources->GetTexture("rollPortFrame_texture", true);
    frame->material.unlit = true;
    frame->outlineTarget = 3.0f;
    frame->outlineModel = resources->GetModel("rollPortFrame_outline");
    AddChild(frame);

    door = new Entity3D();
    door->SetModel(resources->GetModel("rollPortDoor"));
    door->material.diffuseTexture = resources->GetTexture("rollupDoor_texture", true);
    door->SetPosition(0.0f, 11.0f, 0.0f);
    door->material.unlit = true;
    door->pickable = true;
    door->pickingColor = pickingColor;
    AddChild(door);
}

void RollPort::Update(float dt) {
    Entity3D::Update(dt);
    CopyOutlineToFrame();
    UpdateRollTexture();
}

// The slats keep their size while the shutter rolls: v shrinks with the
// shutter's height. The coordinates belong to the model, so every roll
// port shows the last one written.
void RollPort::UpdateRollTexture() {
    // A closed door, scale.y 1, passes 0.5; one rolled halfway passes 0.25.
    if (door) UploadRolledTexCoords(door, door->scale.y * 0.5f, rolledTexCoords);
}

void RollPort::Enter(ExteriorHost* state) {
    ConsumeClick();
    // The shutter opens even without a state; only the arrival call and the sound wait for one.
    if (door) Tween::To({{&door->scale.y, 0.0f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
    opened = true;
    if (!state) return;
    state->OnPortArrival(this);
    playSound("exterior/PortEnter", 0, 0.5f, 0.0f);
}

void RollPort::SetOpened(bool value) {
    if (door) door->scale.y = value ? 0.0f : 1.0f;
}

void RollPort::PlayExit() {
    if (!door) return;
    // Starts fully rolled up whatever the last pose was, so the closing tween covers the whole
    // way.
    door->scale.y = 0.0f;
    Tween::To({{&door->scale.y, 1.0f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
}
