#include "effects/MetaballPlane.h"

MetaballPlane::MetaballPlane(int width, int height) : width(width), height(height) {
    typeName = "METABALL_PLANE";
    drawnInPickingPass = false;
}

void MetaballPlane::Update(float dt) {
    rotation.y = facingAngle;
    Entity3D::Update(dt);
}
