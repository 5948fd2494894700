/*
 * Turns the number of magnets in reach into an angle about x: one pins the cage at a tilt, none or
 * both ease it toward pi. UpdateAttraction sets held and attracted, at most one of them true, and
 * Update reads them straight afterwards to choose between Open and Close and to set the angle.
 */
#include "puzzles/LargeHingeCage.h"

#include <cmath>

#include "puzzles/ElectroMagnet.h"

namespace {

const float kPi = 3.1415927f;
const float kEase = 0.1f;

// Measures along x alone, so the head's height and depth do not count. A null magnet, or one that
// has not arrived, bears nothing.
bool Bears(ElectroMagnet* magnet, float x) {
    return magnet && magnet->arrived && std::fabs(magnet->GetHeadPosition().x - x) < LargeHingeCage::kReach;
}

}  // namespace

LargeHingeCage::LargeHingeCage() {
    typeName = "LARGEHINGECAGE";
    cage->wantedModelName = "hingeCage_large";
    mask->wantedModelName = "hingeCage_large_mask";
    hinge->SetPosition(-5.0f, 0.0f, 0.0f);
    secondHinge = new Entity3D();
    secondHinge->wantedModelName = "hingeCage_hinge";
    secondHinge->pickingColor = pickingColor;
    secondHinge->SetPosition(5.0f, 0.0f, 0.0f);
    AddChild(secondHinge);
}

LargeHingeCage::~LargeHingeCage() = default;

// Either magnet alone holds the cage; both together open it.
void LargeHingeCage::UpdateAttraction(float) {
    attracted = false;
    held = false;
    if (!magnet && !secondMagnet) return;
    const float x = DoorX();
    if (Bears(magnet, x)) held = true;
    if (Bears(secondMagnet, x)) {
        if (held) {
            attracted = true;
            held = false;
        } else {
            held = true;
        }
    }
}

// The easing is per frame, whatever the frame's length.
void LargeHingeCage::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    cage->SetMaterial(material);
    UpdateAttraction(dt);
    if (held) {
        Close();
        // Set outright rather than added to, so the shake never piles up from frame to frame.
        rotation.x = kTilt + Shake();
    } else if (attracted) {
        Open();
        rotation.x += (kPi - rotation.x) * kEase;
        rotation.x += Shake();
    } else {
        Close();
        rotation.x += (kPi - rotation.x) * kEase;
    }
    mask->rotation = cage->rotation;
}

void LargeHingeCage::WriteJSON(JsonWriter& writer) { WriteCage(writer, "LARGEHINGECAGE"); }
