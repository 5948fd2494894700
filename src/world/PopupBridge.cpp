#include "world/PopupBridge.h"

#include <cmath>

#include "app/Tween.h"
#include "hosts/ExteriorHost.h"
#include "render/ResourceManager.h"
#include "world/VehicleClick.h"

namespace {
const int kSine = 1, kOut = 1;
const float kSectionLength = 40.0f;
const float kLowered = 120.0f;  // below its place before it rises
}  // namespace

PopupBridge::PopupBridge(ExteriorHost* ownerState, float angle) : ownerState(ownerState), angle(angle) {
    typeName = "POPUP_BRIDGE";
    pickable = true;
    SetRotation(0.0f, angle, 0.0f);
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    for (int i = 0; i < kSectionCount; ++i) {
        auto* section = new Entity3D();
        section->SetModel(cube);
        section->pickable = true;
        section->pickingColor = pickingColor;
        section->material.color = Color(0.3f, 0.3f, 0.32f, 1.0f);
        section->SetScale(kSectionLength, 4.0f, 16.0f);
        section->SetPosition(kSectionLength * static_cast<float>(i), kLowered, 0.0f);
        section->visible = false;
        sections.push_back(section);
        AddChild(section);
    }
}

void PopupBridge::Update(float dt) {
    Entity3D::Update(dt);
    // Onward from the square factory, back from any other.
    const bool departure = ownerState && ownerState->GetFactoryLabel() == "FACTORY0";
    if (up) VehicleClick::Update(*this, ownerState, departure);
}

void PopupBridge::PopUp(bool instant) {
    up = true;
    for (size_t i = 0; i < sections.size(); ++i) {
        Entity3D* section = sections[i];
        section->visible = true;
        Tween::RemoveTweensOf(&section->position.y);
        if (instant)
            section->position.y = 0.0f;
        else
            Tween::To({{&section->position.y, 0.0f}}, kSine, kOut, 0.35f * static_cast<float>(i), nullptr,
                      Tweener::GetInstance(), 0.6f, &section->tweenOwner);
    }
}
