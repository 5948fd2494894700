#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A flock of birds inside a box. So far the birds are placed and kept; their
// flight comes with the flocks.
//
// Owns its birds as children.
class BirdFlock : public Entity3D {
public:
    BirdFlock();

    // Makes count birds around start; any earlier ones stay.
    void SpawnBirds();

    int count = 0;
    glm::vec3 minBounds{0.0f};
    glm::vec3 maxBounds{0.0f};
    glm::vec3 start{0.0f};
    glm::vec3 avoidCenter{0.0f};
    float avoidRadius = 0.0f;
};
