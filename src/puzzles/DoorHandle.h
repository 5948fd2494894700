#pragma once
#include "render/Color.h"
#include "scene/Entity3D.h"

// A lever handle of a room door: a base and a lever (its first and second
// child, owned as such), both painted with the door's picking colour so that
// a click on the handle counts as one on the door.
class DoorHandle : public Entity3D {
public:
    explicit DoorHandle(const Color& pickingColour);
    ~DoorHandle() override;

    void Update(float dt) override;
    // Turns the lever a radian, one way or the other by side; it stays so.
    void Turn();

    bool side = true;  // the handle is turned by pi about x, its lever the other way
    Entity3D* base = nullptr;
    Entity3D* lever = nullptr;
};
