#pragma once
#include <glm/vec3.hpp>

#include "render/Color.h"

// What a rope is set up with (Rope::Setup); the particle count comes from
// the length and the connection length, which are handed over beside it.
struct RopeParameters {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    float thickness = 0.0f;
    bool startAnchor = true;
    bool endAnchor = true;
    float swayMagnitude = 0.0f;
    float swayTurnSpeed = 0.0f;
    float gravityMagnitude = 0.0f;
};
