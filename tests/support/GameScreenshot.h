#pragma once
#include <SDL2/SDL.h>

#include <string>

class GameProcess;

// Screenshots of the running game, for end-to-end tests under Xvfb.

// The output of a shell command; empty when it could not run.
std::string Shell(const std::string& command);
// The first "screen*.png" in dir; empty when there is none.
std::string FindScreenshot(const std::string& dir);
// Holds the screenshot key down on the game's own window, long enough for a
// slow frame to see it, until a picture appears in dir (bounded). A picture
// nearly black, of the loading screen still fading out (on a busy machine
// the first frames of a state take seconds), is dropped and taken again
// (bounded; the last one stays, dark or not).
// With keepDark the first picture stays whatever it shows: for tests that
// wait for the game to go dark.
bool TakeScreenshot(const GameProcess& game, const std::string& dir, bool keepDark = false);

// Drops any earlier pictures in dir, takes one and loads it once the game
// has had time to finish writing it; null when none came. The caller frees
// it.
SDL_Surface* FreshScreenshot(const GameProcess& game, const std::string& dir);

struct Rgb {
    int r, g, b;
};

// The picture as RGBA bytes, or null; the caller frees it.
SDL_Surface* LoadScreenshot(const std::string& path);
Rgb PixelAt(SDL_Surface* rgba, int x, int y);
