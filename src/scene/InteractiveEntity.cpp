#include "scene/InteractiveEntity.h"

#include "scene/SceneManager.h"

bool InteractiveEntity::hoverClaimed = false;

InteractiveEntity::InteractiveEntity() = default;
InteractiveEntity::~InteractiveEntity() = default;

void InteractiveEntity::Update(float dt) {
    Entity3D::Update(dt);
    UpdateHover(dt);
    if (hovered) hoverClaimed = true;
}

void InteractiveEntity::UpdateHover(float) {
    if (!scene) return;
    // The claim blocks every other interactive entity, not the one holding it.
    if (!hovered && hoverClaimed) return;
    hovered = scene->IsPicked(pickingColor);
}
