/*
 * Turns mouse or stick movement into a pitch and yaw that the caller keeps between frames, and
 * turns those angles into a view direction.
 */
#include "states/CinemaLook.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/InputState.h"

void CinemaLook::Steer(float& pitch, float& yaw) {
    InputState* input = InputState::GetInstance();
    if (input->inputMode == 0) {
        pitch -= (input->mousePosition.y - input->previousMousePosition.y) * 0.005f;
        yaw += (input->mousePosition.x - input->previousMousePosition.x) * 0.005f;
    } else if (input->inputMode == 1 || input->inputMode == 2) {
        const glm::vec2 stick = input->GetLeftStick();
        pitch -= stick.y * 0.015f;
        yaw += stick.x * 0.025f;
    }
    // A stray value would stay in the angles for good.
    if (!std::isfinite(pitch)) pitch = 0.0f;
    if (!std::isfinite(yaw)) yaw = 0.0f;
    // The limit keeps cos(pitch) above zero, so yaw still turns the view at the steepest angle.
    // Yaw needs no limit, as Direction takes only its sine and cosine.
    pitch = std::clamp(pitch, -kPitchLimit, kPitchLimit);
}

glm::vec3 CinemaLook::Direction(float pitch, float yaw) {
    return glm::normalize(
        glm::vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)));
}
