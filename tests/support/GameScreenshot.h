#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <string>

class GameProcess;

// Screenshots of the running game, for end-to-end tests under Xvfb.

// The output of a shell command; empty when it could not run.
std::string Shell(const std::string& command);
// Asks again (a look may take a fresh picture) every interval until the
// game shows what done waits for or the time is up: a busy machine draws
// its frames late, so a state is waited for, not a fixed time. Whether it
// came.
bool PollUntil(const std::function<bool()>& done, double timeoutSeconds, double intervalSeconds = 0.2);

// The first X window the game's process owns, as xdotool names it; empty
// when it has none (yet). Asked once, not waited for.
std::string FirstWindowOf(int pid);

// The first "screen*.png" in dir; empty when there is none.
std::string FindScreenshot(const std::string& dir);
// Holds the screenshot key down on the game's own window until a picture
// appears in dir and the game has written all of it (bounded). A picture
// nearly black, of the loading screen still fading out (on a busy machine
// the first frames of a state take seconds), is dropped and taken again
// (bounded; the last one stays, dark or not).
// With keepDark the first picture stays whatever it shows: for tests that
// wait for the game to go dark.
bool TakeScreenshot(const GameProcess& game, const std::string& dir, bool keepDark = false);

// Holds the key down on the game's window until a picture asked for after
// the press has been taken, then lets it go: the game reads the keyboard as
// it stands at each frame, so a press let go within one slow frame is never
// seen. The picture is dropped. Whether it came.
bool PressKeyOverAFrame(const GameProcess& game, const std::string& dir, const std::string& window,
                        const std::string& key);

// Drops any earlier pictures in dir, takes one and loads it; null when none
// came. The caller frees it.
SDL_Surface* FreshScreenshot(const GameProcess& game, const std::string& dir);

// Takes fresh pictures of the game, each of a later frame, until one passes
// the test or the time is up: a busy machine draws its frames late, so what
// a test checks is waited for, not a fixed time. Whether one passed.
bool LookUntil(const GameProcess& game, const std::string& dir, double timeoutSeconds,
               const std::function<bool(SDL_Surface*)>& done);

// Takes fresh pictures until two in a row agree in all but one in fifty
// blocks of 16 x 16 pixels (their mean levels within 3: the film grain
// averages out, a moving camera does not, and a small thing that moves by
// itself, such as a spinning tape, leaves the rest alike), so the camera has
// come to rest, and the last passes ready when one is given; bounded. A
// view may also stand still for a while before it moves (an intro's first
// seconds): ready tells the two apart. Where something large moves by
// itself (a plume, a field of rising balls, a banner), only the blocks
// inside region are compared: a part of the view that a moving camera
// moves and nothing else does. Each picture is of a later frame, where
// reading the window twice may show one frame both times on a busy
// machine. restless is the share of blocks that may still change between
// two pictures at rest: a small region holds few blocks, and a door's
// marching outline or an edge's glint can change several of them. The last picture, null
// when none came; the caller frees it.
SDL_Surface* StillScreenshot(const GameProcess& game, const std::string& dir, double timeoutSeconds,
                             const std::function<bool(SDL_Surface*)>& ready = nullptr,
                             const SDL_Rect* region = nullptr, double restless = 0.02);

struct Rgb {
    int r, g, b;
};

// The picture as RGBA bytes, or null; the caller frees it.
SDL_Surface* LoadScreenshot(const std::string& path);
Rgb PixelAt(SDL_Surface* rgba, int x, int y);
