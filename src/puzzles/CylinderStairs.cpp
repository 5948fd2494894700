#include "puzzles/CylinderStairs.h"

#include "app/Log.h"
#include "app/Tween.h"
#include "render/ResourceManager.h"

namespace {

const int kCubic = 7, kInOut = 2;

Entity3D* MakePart(const char* modelName, const Color& colour, float envStrength, const Color& picking) {
    auto* part = new Entity3D();
    ModelData* model = ResourceManager::GetInstance()->GetModel(modelName);
    if (!model) Log::Write(std::string("The cylinder stairs' model \"") + modelName + "\" is missing; that part shows none.");
    part->SetModel(model);
    part->material.color = colour;
    part->material.SetEnvStrength(envStrength);
    part->pickingColor = picking;
    return part;
}

}  // namespace

CylinderStairs::CylinderStairs(ExteriorHost* ownerState) : ownerState(ownerState) {
    typeName = "CYLINDER_STAIRS";
    stairsPart = MakePart("cylinderStairs", Color(0.38f, 0.38f, 0.38f, 1.0f), 0.5f, pickingColor);
    polePart = MakePart("cylinderStairs_pole", Color(0.098f, 0.098f, 0.098f, 1.0f), 0.25f, pickingColor);
    AddChild(stairsPart);
    AddChild(polePart);
}

// The rise writes into this object's own transform: it must not run on
// after the stairs have gone with their exterior.
CylinderStairs::~CylinderStairs() { tweenOwner.CancelAll(); }

void CylinderStairs::Update(float dt) { Entity3D::Update(dt); }

void CylinderStairs::Rise() {
    // A rise still running is dropped, not raced by the new one.
    tweenOwner.CancelAll();
    Log::Write("The cylinder stairs rise.");
    position.y = kLowest;
    rotation.y = 0.0f;
    Tween::To({{&position.y, kHighest}, {&rotation.y, kTurns}}, kCubic, kInOut, 0.0f, nullptr, Tweener::GetInstance(),
              kRiseSeconds, &tweenOwner);
}
