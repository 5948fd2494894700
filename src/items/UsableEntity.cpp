/*
 * Defaults for usable objects: pickable once constructed, refusing and ignoring items.
 */
#include "items/UsableEntity.h"

UsableEntity::UsableEntity() { pickable = true; }
UsableEntity::~UsableEntity() = default;

bool UsableEntity::CanUse(Entity3D*) { return false; }
void UsableEntity::Use(Entity3D*) {}
