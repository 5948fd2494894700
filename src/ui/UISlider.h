#pragma once
#include "scene/Entity2D.h"

// A horizontal rail with a knob dragged by the mouse; value runs from 0 at
// the left end to 1 at the right. Owners read and write value, changed and
// released directly. The sprites are children.
class UISlider : public Entity2D {
public:
    explicit UISlider(float length);
    ~UISlider() override;

    void Update(float dt) override;

    Entity2D* railSprite = nullptr;  // child
    Entity2D* barSprite = nullptr;   // child: the knob
    float length;
    float value = 0.0f;
    bool dragging = false;
    bool changed = false;   // the value changed in this frame
    bool released = false;  // the knob was let go in this frame
};
