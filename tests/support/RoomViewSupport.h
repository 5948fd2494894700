#pragma once
// What end-to-end tests of the room view share: where the leaning view
// shows a world point, and what the player's save holds.
#include <glm/glm.hpp>

#include <string>

// Where a world point appears in a window of width x height (pixels from
// the top left) once the view leans toward a pointer resting on it: the
// pointer's offset from the middle moves the eye, which keeps looking at
// the room's middle (cx, cy, 20) from z -5 with a field of view of 45
// degrees; the point and the pointer are solved together.
void WhereSeen(int width, int height, float cx, float cy, const glm::vec3& point, int& px, int& py);

// Whether the save in the player's directory holds the entry.
bool SaveHas(const std::string& dir, const std::string& entry);
// Waits (bounded) until the save holds the entry.
bool WaitForSave(const std::string& dir, const std::string& entry, double seconds);
