#pragma once
#include <vector>

#include <glm/vec3.hpp>

// The path and shape a vine is given (Vine::SetPath): the nodes in the
// vine's own space, the rings along the path minus one, the points of each
// ring, the scale of the ring radii, the length of the tapered tip in path
// units, and whether it starts shrunk away.
struct VineParameters {
    std::vector<glm::vec3> nodes;
    int sections = 10;
    int segments = 5;
    float radius = 1.0f;
    float falloff = 10.0f;
    bool startClosed = false;
};
