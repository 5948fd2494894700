#pragma once
// A player's hands and eyes in a room's view, for end-to-end tests: the
// pointer rested until the view round it holds still, a switch pressed
// until the save shows it and the room looked at until its lights are up,
// the pointer brought onto something of a colour as the view leans, an
// item picked up from the floor, an item dragged from the row onto a lock
// or a peg. Each is bounded; a click the game missed is made again, one it
// took never is.
#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include "support/GamePicture.h"
#include "support/GameScreenshot.h"

class GameProcess;

// Rests the pointer on the point until the view round it holds still
// (bounded). The game reads what lies under the pointer from a frame or
// two back, so a click made as the pointer arrives is taken by what it
// left: c1's right switch, clicked for the middle one, went back off.
void RestOn(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at);

// The pointer's shape over nothing, which the game shows where no click
// would be used: read in the window's corner once two pictures asked for
// after the pointer came there have been drawn (read sooner, a busy
// machine can still show the shape the game gave the pointer where it was
// before). 0 when it cannot be read.
unsigned long ArrowShape(const GameProcess& game, const std::string& dir, const std::string& window);

// Clicks the switch until the save holds the entry; a click the game
// missed is tried again, one it took is never repeated (that would switch
// it back). Held long enough for a slow frame to see it. Whether it came.
bool PressSwitch(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at,
                 const std::string& entry);

// Looks until two pictures in a row agree on the box's brightness (the sum
// of its channels): the room has faded in and the view has come to rest
// where the pointer leaves it (bounded). The last, -1 without a picture.
long RestingBrightness(const GameProcess& game, const std::string& dir, const Box& box, double seconds);

// Looks until the box is lit well above dim in two pictures in a row that
// agree: lamps fade up over a few seconds of the game's time, which a busy
// machine stretches, and one look could catch a flash alone. What the looks
// saw goes into seen.
bool LightsComeUp(const GameProcess& game, const std::string& dir, const Box& box, long dim, std::string& seen);

// A lock's closed face, lit red: warm against the grey wall.
bool LockRed(const Rgb& p);

// Follows what passes the test in a box of that half size round at, as the
// view leans toward the pointer nearing it, for that many looks; at ends on
// its middle, the pointer resting there.
void FollowColour(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at,
                  const std::function<bool(const Rgb&)>& test, int halfWidth, int halfHeight, int looks);

// Waits until the lock's red glow shows near at (a busy machine's room
// fades in for a long while), then brings the pointer onto it. Whether it
// showed; at ends on the lock.
bool FindTheLock(const GameProcess& game, const std::string& dir, const std::string& window, SDL_Point& at);

// Waits until the item lying at shows round it as the test sees it (a busy
// machine's room fades in for a long while), the pointer resting there, then
// clicks it until the save holds the entry: again a little higher or lower
// when a slow frame missed the click. Whether it came.
bool PickUp(const GameProcess& game, const std::string& dir, const std::string& window, const SDL_Point& at,
            const std::function<bool(const Rgb&)>& test, const std::string& entry);

// Presses the item at from in the row, drags it onto to (a lock, a peg) and
// lets it go there, until the save holds the entry. Whether it came.
bool DragFromTheRow(const std::string& dir, const std::string& window, const SDL_Point& from, const SDL_Point& to,
                    const std::string& entry);
