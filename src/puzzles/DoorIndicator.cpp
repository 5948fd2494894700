#include "puzzles/DoorIndicator.h"

DoorIndicator::DoorIndicator() : DoorLock(-1) {}

bool DoorIndicator::CanUse(Entity3D* item) { return UsableEntity::CanUse(item); }
