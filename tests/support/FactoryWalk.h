#pragma once
// Walking the real game through a factory as a player does, for end-to-end
// tests: waiting out an exterior's intro, clicking into a port, passing a
// room's door. Each step is bounded and says what it saw when it fails.
#include <SDL2/SDL_rect.h>

#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

class GameProcess;
struct RoomLayout;

// The window's size the walks are made at.
constexpr int kWalkWidth = 640;
constexpr int kWalkHeight = 360;

// Looks until the exterior's view rests on the building: two pictures in a
// row alike and enough of the middle band apart from the factory's
// background colour. What the last picture showed goes into seen.
bool WaitOutIntro(const GameProcess& game, const std::string& dir, const std::array<int, 3>& background,
                  double timeoutSeconds, std::string& seen, const SDL_Rect* still = nullptr);

// The part of the exterior's view (at kWalkWidth x kWalkHeight) that holds
// still once its camera rests, for the factories where something large
// moves by itself (the triangle's plume over its roof, the cylinder's
// rising balls round its walls, the square's horizon ring along its
// bottom); null where the whole view does. The
// helpers here that wait for a still view take it.
const SDL_Rect* ExteriorStillRegion(const std::string& factory);
// The square factory's view above its horizon ring, whose stack breathes
// along the bottom fifth of the window at any size (its rings keep their
// height in pixels while the window shrinks round them).
SDL_Rect SquareExteriorStillRegion(int width, int height);

// Turns the exterior's view by the angle (radians; positive turns as a drag
// to the right does) in drags of under one side each, as the orbit allows,
// each pressed in the sky at the window's top where no port hangs. Waits
// first until the view follows the pointer's height (the intro over), and
// makes again a drag a slow frame missed; bounded. Whether the view turned
// and rests.
bool TurnView(const GameProcess& game, const std::string& dir, const std::string& window, double radians,
              int sideCount, std::string& trail, const SDL_Rect* still = nullptr);

// Finds the port of the side the exterior's view holds by the pointer's
// shape (the game shows a hand over a port it would enter, once the intro
// is over), with the view at rest, and clicks it until the log shows one
// more entry of the room state than before; bounded.
bool ClickIntoPort(GameProcess& game, const std::string& dir, const std::string& window, double timeoutSeconds,
                   std::string& trail, const SDL_Rect* still = nullptr);

// Passes the door of the room in view: the pointer rests on its panel until
// the view has leant there, then clicks it, until passed() holds. A click
// on a door shut opens it and walks through; on the leaf of one standing
// open it shuts it, and the next click opens it again. Bounded.
bool PassDoor(GameProcess& game, const std::string& dir, const std::string& window, const RoomLayout& room,
              int doorId, const std::function<bool()>& passed, double timeoutSeconds, std::string& trail);

// The part of a box around the pointer (in a room at kWalkWidth x
// kWalkHeight) that lies above the row of items along the view's bottom,
// whose items turn for ever: the view there holds still only once its lean
// has come to rest.
SDL_Rect ClearOfTheItemRow(const SDL_Rect& around);

// Where the point shows once the pointer rests on it and the view of the
// room has leant there.
glm::ivec2 SeenInRoom(const RoomLayout& room, const glm::vec3& point);

// Where the door's panel shows once the pointer rests on it; false when the
// room has no such door.
bool DoorPanelSeen(const RoomLayout& room, int doorId, SDL_Point& at);
