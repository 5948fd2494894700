#pragma once
#include <vector>

#include <glm/vec3.hpp>

// The point and spot lights chosen for one lit object, ready to upload. The
// object carries it and the scene refills it only while the object's light
// cache is dirty, so a static object in a static scene uploads straight from
// here. Slots of lights that light nothing hold zeros.
struct LightCache {
    std::vector<glm::vec3> pointPositions;
    std::vector<glm::vec3> pointColors;
    std::vector<float> pointInvRadii;
    std::vector<float> pointDistanceOffsets;

    std::vector<glm::vec3> spotPositions;
    std::vector<glm::vec3> spotDirections;
    std::vector<glm::vec3> spotColors;
    std::vector<float> spotInvRadii;
    std::vector<float> spotCutoffs;       // inner, radians
    std::vector<float> spotOuterCutoffs;  // radians
};
