#pragma once
#include "items/UsableEntity.h"

// The light switch on the home room's wall. It stands off and never
// reacts: nothing in the game makes it usable, so it carries no toggle.
// Owns its plate and lever (children).
class HomeLightSwitch : public UsableEntity {
public:
    HomeLightSwitch();
    ~HomeLightSwitch() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    Entity3D* GetBody() const { return body; }
    Entity3D* GetKnob() const { return knob; }

    bool on = false;
    bool usable = false;

private:
    Entity3D* body = nullptr;  // child
    Entity3D* knob = nullptr;  // child
};
