#pragma once
#include <string>

#include "support/GameScreenshot.h"

class GameProcess;

// Driving the real game's window through xdotool, as a player would. Events
// are sent to the window itself, so that another test's window lying over it
// cannot take them.

// The X window the game opened, waited for (bounded); empty when none came.
std::string WindowOf(const GameProcess& game);
// A viewable top-level window of that exact title, waited for (bounded);
// empty when none came. For windows that record no process id, such as
// message boxes.
std::string WindowNamed(const std::string& title, double timeoutSeconds);
// Holds the key down long enough for a slow frame (sanitizers, llvmpipe) to
// see it.
void HoldKey(const std::string& window, const std::string& key, int microseconds = 800000);
// Raises the window and moves the pointer to (x, y), window pixels from the
// top-left corner, with time for a slow frame to see it.
void PointInWindow(const std::string& window, int x, int y);
// Moves the pointer to (x, y), window pixels from the top-left corner, and
// clicks the left button there, held long enough for a slow frame.
void ClickInWindow(const std::string& window, int x, int y);
// Rests the pointer on (fromX, fromY) until the game has seen what lies
// under it, presses the left button, moves in ten steps to (toX, toY) and
// holds there before letting go: a drag a slow frame follows, such as a gem
// from the row onto a lock.
void DragInWindow(const std::string& window, int fromX, int fromY, int toX, int toY);
// The pointer's shape as the X server shows it now, reduced to a number
// that tells one shape from another: the game asks for a hand over what a
// click would use, an arrow elsewhere. 0 when it cannot be read.
unsigned long PointerShape();
