/*
 * Compares the magnet head's height with the cage's and slides the cage up or down, telling a
 * second door to move as it does. Update decides afresh each frame, but Raise and Drop act only
 * when raised flips, so the tween, the slam and the door's order start once per change. The door
 * and the sound are reached through static function pointers.
 */
#include "puzzles/SlideCage.h"

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Callback.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "puzzles/ElectroMagnet.h"

namespace {

const int kBounce = 9;
const int kOut = 1;
const float kPi = 3.1415927f;
const float kTravel = 2.0f;
const float kSlamDelay = 0.75f;

}  // namespace

// While this is null, MoveSecondDoor logs a line and moves nothing.
SlideCage::SecondDoorMover SlideCage::moveSecondDoor = nullptr;
SlideCage::SoundPlayer SlideCage::playSound = &AudioManager::PlaySound;

SlideCage::SlideCage() {
    typeName = "SLIDECAGE";
    SetPickable(true);
    AssignPickingColor();

    cage = new Entity3D();
    cage->wantedModelName = "slideCage";
    // The cage shares this entity's picking colour, so picking the cage picks the whole; the mask
    // is given a colour of its own below.
    cage->pickingColor = pickingColor;
    AddChild(cage);

    mask = new Entity3D();
    mask->wantedModelName = "slideCage_mask";
    mask->pickingOnly = true;
    mask->SetPickable(true);
    mask->AssignPickingColor();
    mask->SetRotation(0.0f, kPi, 0.0f);
    AddChild(mask);
}

SlideCage::~SlideCage() {
    // The tween writes to the cage's height by address, so it must be gone before the cage is.
    Tween::RemoveTweensOf(&cage->position.y);
    if (slamCallback) tweenOwner.DeleteCallback(slamCallback);
    slamCallback = nullptr;
}

void SlideCage::UpdateAttraction(float) {
    attracted = false;
    if (!magnet || !magnet->arrived) return;
    const float head = magnet->GetHeadPosition().y;
    // This entity's matrix comes first because the cage is its child; the height read below then
    // reflects where the cage stands now.
    UpdateMatrix();
    cage->UpdateMatrix();
    // Only the heights count, however far apart the two are sideways.
    attracted = std::fabs(head - cage->modelMatrix[3].y) < kBand;
}

void SlideCage::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    cage->SetMaterial(material);
    UpdateAttraction(dt);
    if (attracted)
        Raise();
    else
        Drop();
    // Only the cage is tweened, so the mask has to be moved along with it each frame.
    mask->position = cage->position;
}

void SlideCage::Raise() {
    if (raised) return;
    raised = true;
    // A fall still under way would write the same height and fight the rise.
    Tween::RemoveTweensOf(&cage->position.y);
    Tween::To({{&cage->position.y, kRaisedHeight}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), kTravel,
              &tweenOwner);
    // A quick fall and rise again slams once, after the last rise.
    if (slamCallback) tweenOwner.DeleteCallback(slamCallback);
    slamCallback = tweenOwner.MakeCallback([] {
        if (playSound) playSound("interior/cage_slam", 0, 1.0f, 0.0f);
    });
    // The slam sounds 0.75 seconds into a rise that takes 2.
    Tween::DelayedCall(Tweener::GetInstance(), kSlamDelay, slamCallback, &tweenOwner);
    MoveSecondDoor(CLOSE_AND_HOLD);
}

void SlideCage::Drop() {
    // A cage that is already down starts no tween and gives the door no order.
    if (!raised) return;
    raised = false;
    Tween::RemoveTweensOf(&cage->position.y);
    Tween::To({{&cage->position.y, 0.0f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), kTravel,
              &tweenOwner);
    // Still arrived, the head has only left the band: the way on opens
    // again. Switched off, the door stays held until the magnet is back.
    MoveSecondDoor(magnet && magnet->arrived ? RELEASE : HOLD);
}

void SlideCage::MoveSecondDoor(DoorMove move) {
    // A missing hook and a hook that answers false both count as having no door. The flag keeps
    // later moves from logging the same line again.
    if (moveSecondDoor && moveSecondDoor(parent, move)) return;
    if (!reportedNoDoor) Log::Write("A SLIDECAGE stands in no room with a second door; it moves no door.");
    reportedNoDoor = true;
}

void SlideCage::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SLIDECAGE");
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
