#include "world/PopupCableCar.h"

#include <cmath>

#include "app/Tween.h"
#include "hosts/ExteriorHost.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "world/VehicleClick.h"

namespace {
const int kSine = 1, kOut = 1, kInOut = 2;
const float kLowered = -150.0f;
const float kRun = 600.0f;  // how far the car travels along the line
}  // namespace

PopupCableCar::PopupCableCar(float angle, ExteriorHost* ownerState, bool mirrored)
    : angle(angle), ownerState(ownerState), mirrored(mirrored) {
    typeName = "POPUPCABLECAR";
    SetPickable(true);
    // Its parts are modelled upside down.
    SetScale(1.85f, -1.85f, 1.85f);
    const float turned = angle + 3.14159265f / 2.0f;
    SetPosition(-80.0f * std::cos(turned), 400.0f, 600.0f - 80.0f * std::sin(turned));
    overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");

    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    for (int i = 0; i < 2; ++i) {
        auto* tower = new Entity3D();
        tower->SetModel(cube);
        tower->pickable = true;
        tower->pickingColor = pickingColor;
        tower->SetScale(6.0f, 60.0f, 6.0f);
        tower->SetPosition(i == 0 ? 0.0f : 120.0f, kLowered, 0.0f);
        linkedEntities.push_back(tower);
        AddChild(tower);
    }
    cableCar = new Entity3D();
    cableCar->SetModel(cube);
    cableCar->pickable = true;
    cableCar->pickingColor = pickingColor;
    cableCar->SetScale(12.0f, 10.0f, 8.0f);
    cableCar->SetPosition(0.0f, kLowered + 60.0f, 0.0f);
    AddChild(cableCar);
}

void PopupCableCar::Update(float dt) {
    for (size_t i = 0; i < linkedEntities.size(); ++i) linkedEntities[i]->position.y = rise;
    if (!carsStarted) cableCar->position.y = rise + 60.0f;
    Entity3D::Update(dt);
    // The cinematic draws the line plainly; otherwise it fades with distance.
    const bool cinematic = ownerState && ownerState->IsCinematicRunning();
    overrideShader = cinematic ? nullptr : ShaderLibrary::GetInstance()->GetShader("FadeDiffVal");
    // Onward from the triangle factory, back from any other.
    const bool departure = ownerState && ownerState->GetFactoryLabel() == "FACTORY1";
    if (raised && !carsStarted) VehicleClick::Update(*this, ownerState, departure);
}

void PopupCableCar::Raise(bool instant) {
    raised = true;
    Tween::RemoveTweensOf(&rise);
    if (instant)
        rise = 0.0f;
    else
        Tween::To({{&rise, 0.0f}}, kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 3.0f, &tweenOwner);
}

void PopupCableCar::StartCars() {
    if (carsStarted) return;
    carsStarted = true;
    cableCar->position.y = rise + 60.0f;
    Tween::To({{&cableCar->position.x, mirrored ? -kRun : kRun}}, kSine, kInOut, 0.0f, nullptr,
              Tweener::GetInstance(), 16.0f, &tweenOwner);
}

glm::vec3 PopupCableCar::GetCarWorldPosition() const {
    return glm::vec3(cableCar->modelMatrix[3]);
}
