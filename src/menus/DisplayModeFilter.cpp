/*
 * Reduces SDL's mode list to the sizes on offer: QueryModes collects, Filter selects by
 * IsAcceptable, window height and size.
 */
#include "menus/DisplayModeFilter.h"

#include <cmath>

namespace DisplayModeFilter {

bool IsAcceptable(const SDL_DisplayMode& mode) {
    // The height test also guards the division below.
    if (mode.w < 1024 || mode.h <= 0) return false;
    // Single precision on purpose: exact 16:9 sizes land within 1e-6 of
    // 1.777777 only as floats.
    const float aspect = static_cast<float>(mode.w) / static_cast<float>(mode.h);
    // 1920x1080 passes, while 1366x768, about 1.7786, fails.
    const bool wide = std::fabs(aspect - 1.6f) <= 0.000001f || std::fabs(aspect - 1.777777f) <= 0.000001f;
    return wide && mode.format == SDL_PIXELFORMAT_RGB888;
}

std::vector<SDL_DisplayMode> Filter(const std::vector<SDL_DisplayMode>& modes, bool fullscreen, int desktopHeight) {
    std::vector<SDL_DisplayMode> kept;
    for (const SDL_DisplayMode& mode : modes) {
        if (!IsAcceptable(mode)) continue;
        // With a 1080-high desktop, a window may be 900 high but not 1080.
        if (!fullscreen && mode.h >= desktopHeight) continue;
        bool seen = false;
        for (const SDL_DisplayMode& other : kept)
            if (other.w == mode.w && other.h == mode.h) seen = true;
        // Refresh rate is not compared, so later modes of a kept size are dropped.
        if (!seen) kept.push_back(mode);
    }
    return kept;
}

std::vector<SDL_DisplayMode> QueryModes() {
    std::vector<SDL_DisplayMode> modes;
    // A negative count, SDL's error result, skips the loop and gives an empty list.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
    }
    return modes;
}

}  // namespace DisplayModeFilter
