#pragma once
#include "puzzles/DoorLock.h"

// A door lock opened by power rather than by a gem. Its id is always a
// random one, so a room knows it by the number of the door it guards.
class DoorIndicator : public DoorLock {
public:
    DoorIndicator();
    // Power opens it, never a gem.
    bool CanUse(Entity3D* item) override;
};
