#pragma once
#include "items/UsableEntity.h"

class PointLight;

// The home room's radio. The hub sets it waiting (the red lamp lit) and
// places it; one click switches it on for good (the green lamp), which the
// hub reads as the start of its voice-over.
//
// Owns its two lamps (children); their lights are in its own light list,
// so they enter and leave the scene with it.
class HomeRadio : public UsableEntity {
public:
    enum RadioState : int { OFF = 0, STANDBY = 1, PLAYING = 2 };

    HomeRadio();
    ~HomeRadio() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // Lamps and lights as the state shows them.
    void UpdateLamps();

    PointLight* GetLightA() const { return lightA; }
    PointLight* GetLightB() const { return lightB; }
    Entity3D* GetLampA() const { return lampA; }
    Entity3D* GetLampB() const { return lampB; }

    int state = OFF;
    bool used = false;    // the player switched it on
    bool usable = true;   // cleared by the click

private:
    void CreateLights();

    Entity3D* lampA = nullptr;  // child, red
    Entity3D* lampB = nullptr;  // child, green
    PointLight* lightA = nullptr;  // in the entity's light list
    PointLight* lightB = nullptr;  // in the entity's light list
};
