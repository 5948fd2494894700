/*
 * Builds a handle from two child parts that take its picking colour, and swings the lever on
 * demand. Update sets the handle's own rotation from side every frame, so a rotation given from
 * outside lasts only until the next Update. Turn moves the lever alone.
 */
#include "puzzles/DoorHandle.h"

#include <glm/gtc/constants.hpp>

#include "app/Log.h"
#include "app/Tween.h"
#include "render/ResourceManager.h"

namespace {

Entity3D* MakeHandlePart(const std::string& modelName, const Color& colour, const Color& picking) {
    auto* part = new Entity3D();
    ModelData* model = ResourceManager::GetInstance()->GetModel(modelName);
    if (!model) Log::Write("Door handle model \"" + LogValue(modelName) + "\" is missing; that part shows none.");
    part->SetModel(model);
    part->SetRotation(0.0f, glm::pi<float>(), 0.0f);
    part->material.color = colour;
    part->pickingColor = picking;
    part->pickable = true;
    return part;
}

}  // namespace

DoorHandle::DoorHandle(const Color& pickingColour) {
    pickingColor = pickingColour;
    pickable = true;
    base = MakeHandlePart("lever_handle_base", Color(0.5f, 0.5f, 0.5f, 1.0f), pickingColor);
    lever = MakeHandlePart("lever_handle", Color(0.65f, 0.65f, 0.65f, 1.0f), pickingColor);
    AddChild(base);
    AddChild(lever);
}

// The tween writes into the lever, a child, so it has to stop before the children go.
DoorHandle::~DoorHandle() { tweenOwner.CancelAll(); }

void DoorHandle::Update(float dt) {
    Entity3D::Update(dt);
    SetRotation(side ? glm::pi<float>() : 0.0f, 0.0f, glm::pi<float>());
    for (Entity* child : children)
        if (auto* part = dynamic_cast<Entity3D*>(child)) part->pickingColor = pickingColor;
}

void DoorHandle::Turn() {
    if (!lever) return;
    // The target is absolute: a second Turn on the same side leaves the lever where it is.
    Tween::To({{&lever->rotation.z, side ? 1.0f : -1.0f}}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), 0.5f,
              &tweenOwner);
}
