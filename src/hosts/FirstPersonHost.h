#pragma once
#include <glm/vec3.hpp>

// What the doors of the walkable first-person area ask of the play state
// that walks it. The first-person state implements it.
class FirstPersonHost {
public:
    virtual ~FirstPersonHost() = default;

    virtual bool IsEndingTriggered() const = 0;
    // Whether a door may be used from point: inside one of the area's
    // interaction zones.
    virtual bool IsInInteractionZone(const glm::vec3& point) const = 0;
    // Turns the player to look along direction from where they stand.
    virtual void LookAlong(const glm::vec3& direction) = 0;
};
