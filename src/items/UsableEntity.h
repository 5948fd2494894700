#pragma once
#include "scene/Entity3D.h"

class RoomHost;

// Base of everything the player operates or drops an item onto: switches,
// buttons, pegs, locks, sockets. CanUse is always asked before Use, and the
// item handed to Use belongs to the object from then on.
class UsableEntity : public Entity3D {
public:
    UsableEntity();
    ~UsableEntity() override;

    // Whether the object takes this item now; the base takes nothing.
    virtual bool CanUse(Entity3D* item);
    virtual void Use(Entity3D* item);

    RoomHost* navigationState = nullptr;  // not owned; set by the loaders that need it
};
