#pragma once
#include <glm/vec3.hpp>

// The free look of the two ending states, where a camera keyframe allows
// it: the mouse turns the view 0.005 radians a pixel, the left stick 0.015
// (pitch) and 0.025 (yaw) a frame; the pitch stops short of straight up and
// down.
class CinemaLook {
public:
    static constexpr float kPitchLimit = 1.5393804f;  // 0.49 pi

    // Turns the angles by this frame's input.
    static void Steer(float& pitch, float& yaw);
    // The unit direction of the angles.
    static glm::vec3 Direction(float pitch, float yaw);
};
