/*
 * Scatters geese as children and moves their common parent along a line, using one countdown for
 * the flight and one for the wait. Both start at 0, so the flock stays put until a timer is set.
 */
#include "nature/GooseFlock.h"

#include "app/Random.h"
#include "nature/Goose.h"

GooseFlock::GooseFlock(int geese) : count(geese < 0 ? 0 : geese) {
    typeName = "GOOSE_FLOCK";
    SpawnGeese();
}

GooseFlock::~GooseFlock() = default;

void GooseFlock::SpawnGeese() {
    auto across = [] { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * 50.0f - 25.0f; };
    for (int i = 0; i < count; ++i) {
        auto* goose = new Goose();
        // Separate variables fix the order of the random draws; the order of function arguments is
        // unspecified.
        const float x = across(), y = across(), z = across();
        goose->SetPosition(x, y, z);
        AddChild(goose);
    }
}

void GooseFlock::Restart() {
    flightTimer = duration;
    position = start;
}

void GooseFlock::Update(float dt) {
    Entity3D::Update(dt);
    if (isStatic) return;
    if (waitTimer > 0.0f) {
        waitTimer -= dt;
        if (waitTimer > 0.0f) return;
        flightTimer = duration;
        position = start;
        return;
    }
    if (flightTimer > 0.0f) {
        flightTimer -= dt;
        // This falls from 1 to 0: with duration 4 and 1 left it is 0.25, three quarters of the
        // way. Overshoot below 0 is set back to the end.
        const float f = flightTimer / duration;
        position = end + (start - end) * f;
        if (f <= 0.0f) {
            waitTimer = wait;
            position = end;
        }
    }
}
