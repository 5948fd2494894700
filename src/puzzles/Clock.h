#pragma once
#include "scene/Entity3D.h"

// A wall clock with a long and a short hand (its children). Its rate is 0
// and nothing sets it, so the hands keep the time they were built with.
class Clock : public Entity3D {
public:
    Clock();
    ~Clock() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    Entity3D* longHand = nullptr;   // a child
    Entity3D* shortHand = nullptr;  // a child
    float rate = 0.0f;              // the long hand's radians a second
};
