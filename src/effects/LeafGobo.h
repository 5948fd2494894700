#pragma once
#include "scene/Entity3D.h"

// A cut-out of leaves hung above a scene, whose shadow pattern sways as the
// cut-out slowly rocks about its three axes. It keeps no keys of its own:
// written back it is a plain world object.
class LeafGobo : public Entity3D {
public:
    LeafGobo();
    ~LeafGobo() override;

    void Update(float dt) override;

    float phase = 0.0f;  // radians
};
