#pragma once
// What end-to-end tests of the room view share: where the leaning view
// shows a world point, and what the player's save holds.
#include <glm/glm.hpp>

#include <string>

class GameProcess;

// Where a world point appears in a window of width x height (pixels from
// the top left) once the view leans toward a pointer resting on it: the
// pointer's offset from the middle moves the eye, which keeps looking at
// the room's middle (cx, cy, 20) from z -5 with the room camera's field of
// view; the point and the pointer are solved together.
void WhereSeen(int width, int height, float cx, float cy, const glm::vec3& point, int& px, int& py);

// Whether the save in the player's directory holds the entry.
bool SaveHas(const std::string& dir, const std::string& entry);
// Waits (bounded) until the save holds the entry.
bool WaitForSave(const std::string& dir, const std::string& entry, double seconds);

// The settings that start the room view in the factory's room at the size.
std::string RoomViewSettings(const std::string& factory, const std::string& room, int width, int height);
// The settings that start the game in a tape world, as a factory's room plays it.
std::string TapeWorldSettings(const std::string& world, const std::string& factory, int width, int height);
// Ends the game as the player's system would and checks it went cleanly,
// every model and texture found.
void StopCleanly(GameProcess& game, double timeoutSeconds);
