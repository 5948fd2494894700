/*
 * Supplies the fixed river profile with which the shared water surface is constructed.
 */
#include "nature/RiverSurface.h"

const WaterSurface::Profile RiverSurface::kRiver = {
    "RIVERSURFACE", 38.4f, 6.4f, "river", Color(1.0f, 1.0f, 1.0f, 1.0f), 0.25f, 2.0f, 12.0f, 0.025f,
};

RiverSurface::RiverSurface() : WaterSurface(kRiver) {}
