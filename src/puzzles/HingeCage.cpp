/*
 * Swings a cage door by tween according to where a magnet's head hangs. Each frame Update has
 * UpdateAttraction measure the distance, then calls Open or Close, which act only on a change, and
 * turns the mask with the door. Both swings drive the same field, the door's rotation.x, so each
 * removes the running tween before it starts its own.
 */
#include "puzzles/HingeCage.h"

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Callback.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "puzzles/ElectroMagnet.h"

namespace {

const int kBounce = 9;
const int kOut = 1;
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
const float kSwing = 2.0f;
const float kSlamDelay = 0.75f;

Entity3D* MakePart(HingeCage* owner, const char* model) {
    auto* part = new Entity3D();
    part->wantedModelName = model;
    part->pickingColor = owner->pickingColor;
    owner->AddChild(part);
    return part;
}

}  // namespace

HingeCage::SoundPlayer HingeCage::playSound = &AudioManager::PlaySound;

HingeCage::HingeCage() {
    typeName = "HINGECAGE";
    SetPickable(true);
    AssignPickingColor();
    cage = MakePart(this, "hingeCage_cage");
    hinge = MakePart(this, "hingeCage_hinge");
    mask = MakePart(this, "hingeCage_mask");
    mask->pickingOnly = true;
    mask->SetPickable(true);
    // Replaces the colour copied from the cage, so a pick can tell the mask from the other parts.
    mask->AssignPickingColor();
}

HingeCage::~HingeCage() {
    // The tween writes straight into the door's rotation, so it has to stop before the door is
    // deleted.
    Tween::RemoveTweensOf(&cage->rotation.x);
    if (slamCallback) tweenOwner.DeleteCallback(slamCallback);
    slamCallback = nullptr;
}

float HingeCage::Shake() { return RandomFloat(-0.01f, 0.01f); }

float HingeCage::DoorX() {
    UpdateMatrix();
    cage->UpdateMatrix();
    return cage->modelMatrix[3].x;
}

void HingeCage::UpdateAttraction(float) {
    attracted = false;
    if (!magnet || !magnet->arrived) return;
    // Only the x coordinates count.
    attracted = std::fabs(magnet->GetHeadPosition().x - DoorX()) < kReach;
}

void HingeCage::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    // The door takes the cage's material each frame, so a change to it shows there too.
    cage->SetMaterial(material);
    UpdateAttraction(dt);
    if (attracted) {
        Open();
        // Set from the fixed half turn each time, not added to the last angle, so the shaking
        // cannot drift.
        rotation.x = kPi + Shake();
    } else {
        Close();
        rotation.x = kPi;
    }
    mask->rotation = cage->rotation;
}

void HingeCage::Open() {
    if (open) return;
    open = true;
    if (playSound) playSound("interior/cage_move", 0, 1.0f, 0.0f);
    Tween::RemoveTweensOf(&cage->rotation.x);
    Tween::To({{&cage->rotation.x, -kHalfPi}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), kSwing,
              &tweenOwner);
    // The callback of the previous opening is released before its pointer is overwritten.
    if (slamCallback) tweenOwner.DeleteCallback(slamCallback);
    slamCallback = tweenOwner.MakeCallback([] {
        if (playSound) playSound("interior/cage_slam", 0, 1.0f, 0.0f);
    });
    Tween::DelayedCall(Tweener::GetInstance(), kSlamDelay, slamCallback, &tweenOwner);
}

// A slam already on its way still plays.
void HingeCage::Close() {
    if (!open) return;
    open = false;
    Tween::RemoveTweensOf(&cage->rotation.x);
    Tween::To({{&cage->rotation.x, 0.0f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), kSwing,
              &tweenOwner);
}

// The tag is a parameter so that a derived cage can write the same record under its own name.
void HingeCage::WriteCage(JsonWriter& writer, const char* tag) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void HingeCage::WriteJSON(JsonWriter& writer) { WriteCage(writer, "HINGECAGE"); }
