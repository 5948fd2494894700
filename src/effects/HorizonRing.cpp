#include "effects/HorizonRing.h"

HorizonRing::HorizonRing(float baseScale, bool orthographic) : baseScale(baseScale), orthographic(orthographic) {
    typeName = "HORIZON_RING";
    drawnInPickingPass = false;
    SetScale(baseScale, baseScale, baseScale);
    SetPosition(0.0f, 0.0f, 600.0f);
}
