#pragma once
#include "scene/Entity3D.h"

// A collar on one of the ending's tape pipes: the collar stands still while
// its two stator rings turn about x against each other, a radian a second
// each.
class TapePipeCollar : public Entity3D {
public:
    TapePipeCollar();
    ~TapePipeCollar() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    Entity3D* statorA = nullptr;  // a child
    Entity3D* statorB = nullptr;  // a child
};
