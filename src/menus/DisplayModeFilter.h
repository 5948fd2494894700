#pragma once
#include <SDL2/SDL.h>

#include <vector>

// Which display modes the game offers: wide enough, 16:10 or 16:9, 32-bit
// RGB, and in a window shorter than the desktop (a window as tall as the
// desktop would not fit its frame).
namespace DisplayModeFilter {

// Width, aspect and pixel format only.
bool IsAcceptable(const SDL_DisplayMode& mode);
// In SDL's order, the first acceptable mode of each size; SDL lists the
// higher refresh rate first, so that is the one kept.
std::vector<SDL_DisplayMode> Filter(const std::vector<SDL_DisplayMode>& modes, bool fullscreen, int desktopHeight);
// The modes of display 0 as SDL lists them.
std::vector<SDL_DisplayMode> QueryModes();

}  // namespace DisplayModeFilter
