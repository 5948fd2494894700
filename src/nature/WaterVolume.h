#pragma once
#include "scene/Entity3D.h"

// The fillable water box of a room. So far only what the objects floating
// on it read: where it stands and the plane at its top, which it does not
// build yet (null: no water level to ride on).
class WaterVolume : public Entity3D {
public:
    WaterVolume();

    // The entity whose model matrix gives the water level; null when none.
    Entity3D* GetWaterPlane() const { return waterPlane; }

protected:
    Entity3D* waterPlane = nullptr;  // a child when set
};
