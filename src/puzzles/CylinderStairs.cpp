#include "puzzles/CylinderStairs.h"

#include "app/Tween.h"

namespace {
const int kSine = 1, kInOut = 2;
}

CylinderStairs::CylinderStairs(ExteriorHost* ownerState) : ownerState(ownerState) {
    typeName = "CYLINDER_STAIRS";
    drawnInPickingPass = false;
}

void CylinderStairs::Update(float dt) {
    position.y = height;
    Entity3D::Update(dt);
}

void CylinderStairs::Rise() {
    ++rises;
    Tween::RemoveTweensOf(&height);
    height = kLowest;
    Tween::To({{&height, 0.0f}}, kSine, kInOut, 0.0f, nullptr, Tweener::GetInstance(), 20.0f, &tweenOwner);
}
