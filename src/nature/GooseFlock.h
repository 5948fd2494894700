#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// Geese scattered about a point that carries them from a start to an end
// over a set time, waits there, and flies the same route again. A flock
// whose wait is 0 rests at its end for good after one flight; one whose
// duration is 0 never flies.
class GooseFlock : public Entity3D {
public:
    explicit GooseFlock(int count);
    ~GooseFlock() override;

    void Update(float dt) override;

    void SetStart(float x, float y, float z) { start = glm::vec3(x, y, z); }
    void SetEnd(float x, float y, float z) { end = glm::vec3(x, y, z); }
    // Starts a flight from the start point; the wait is left as it is.
    void Restart();

    bool isStatic = false;
    int count = 0;
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float duration = 0.0f;
    float wait = 0.0f;
    float flightTimer = 0.0f;
    float waitTimer = 0.0f;

private:
    void SpawnGeese();
};
