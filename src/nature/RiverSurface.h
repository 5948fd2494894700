#pragma once
#include "nature/WaterSurface.h"

// A river: the open-water sheet with a slower clock, a longer swell across
// the flow and a flatter surface, textured "river".
class RiverSurface : public WaterSurface {
public:
    RiverSurface();

private:
    static const Profile kRiver;
};
