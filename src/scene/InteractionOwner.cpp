/*
 * One holder pointer and the shared hover flag rise and fall together here; with no holder, a
 * raised hover flag still refuses any asker.
 */
#include "scene/InteractionOwner.h"

#include "scene/InteractiveEntity.h"

Entity* InteractionOwner::holder = nullptr;

void InteractionOwner::Clear() {
    holder = nullptr;
    InteractiveEntity::hoverClaimed = false;
}

bool InteractionOwner::IsFree(const Entity* asker) {
    if (holder) return holder == asker;
    return !InteractiveEntity::hoverClaimed;
}

void InteractionOwner::Claim(Entity* claimer) {
    holder = claimer;
    InteractiveEntity::hoverClaimed = true;
}
