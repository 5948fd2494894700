#pragma once
#include "scene/Entity3D.h"

// A world object that asks the scene's colour picking every frame whether
// it is under the cursor.
class InteractiveEntity : public Entity3D {
public:
    InteractiveEntity();
    ~InteractiveEntity() override;

    void Update(float dt) override;
    virtual void UpdateHover(float dt);

    // Held by the interactive entity that is hovered: while it is set no
    // other one becomes hovered. Only subclasses clear it, when they let go.
    static bool hoverClaimed;

    bool hovered = false;
};
