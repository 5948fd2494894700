#pragma once
#include <vector>

#include <glm/vec3.hpp>

// A sphere within which the first-person player can use things.
class InteractionZone {
public:
    InteractionZone() = default;
    InteractionZone(const glm::vec3& position, float radius) : position(position), radius(radius) {}
    virtual ~InteractionZone() = default;
    InteractionZone(const InteractionZone&) = default;
    InteractionZone& operator=(const InteractionZone&) = default;

    // A point at exactly the radius is outside.
    bool Contains(const glm::vec3& point) const;
    static bool AnyContains(const std::vector<InteractionZone>& zones, const glm::vec3& point);

    glm::vec3 position{0.0f};
    float radius = 0.0f;
};
