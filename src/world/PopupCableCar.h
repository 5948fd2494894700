#pragma once
#include "scene/Entity3D.h"

class ExteriorHost;

// The cable-car line of a factory's exterior, so far only the body that
// every builder places: its towers, cables and cabin come with the transport
// objects. Not owned: the owner state is the one that built it, if any.
class PopupCableCar : public Entity3D {
public:
    PopupCableCar(float angle, ExteriorHost* ownerState, bool mirrored);

    float GetAngle() const { return angle; }
    ExteriorHost* GetOwnerState() const { return ownerState; }
    bool IsMirrored() const { return mirrored; }

private:
    float angle;
    ExteriorHost* ownerState;
    bool mirrored;
};
