#include "puzzles/ElectroMagnet.h"

ElectroMagnet::ElectroMagnet(float ropeLength) : ropeLength(ropeLength), loweredHeight(raisedHeight - ropeLength) {
    typeName = "ELECTROMAGNET";
}

void ElectroMagnet::Update(float dt) {
    Entity3D::Update(dt);
    travelTimer += dt;
    // Arrived even when the target was where the head already hung (a rope
    // of no length), or the magnet would count as moving for ever.
    height = targetHeight;
    arrived = true;
}

void ElectroMagnet::Lower() {
    if (lowered) return;
    lowered = true;
    targetHeight = loweredHeight;
    travelTimer = 0.0f;
    arrived = false;
}

void ElectroMagnet::SetLowered() {
    lowered = true;
    targetHeight = height = loweredHeight;
    arrived = true;
}
