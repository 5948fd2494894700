#pragma once
#include <string>

struct SDL_Surface;

// The two clocks of the loop: SDL's ticks at the previous frame, and the sum
// of the frame times of updated frames that the tween engine runs on.
extern double LastTicks;
extern double TweenClock;

void Frame();
void HandleWindowAndEvents();
void PumpEvents();
void ToggleFullscreen();
void UpdateCursor();
// Writes what the default framebuffer holds to name + ".png".
void SaveScreenshot(std::string name);
// A new 32-bit surface with the rows in reverse order; the caller frees it.
SDL_Surface* FlipSurfaceVertically(SDL_Surface* surface);
void Shutdown();
