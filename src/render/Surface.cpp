/*
 * Owns an SDL surface, freeing it on replacement or destruction, and flips pixel rows in place.
 */
#include "render/Surface.h"

#include <cstddef>
#include <cstring>
#include <vector>

Surface::~Surface() {
    if (surface) SDL_FreeSurface(surface);
}

void Surface::Set(SDL_Surface* owned) {
    // Setting the same pointer again must not free it.
    if (surface && surface != owned) SDL_FreeSurface(surface);
    surface = owned;
}

void FlipRowsVertically(int width, int height, int bytesPerPixel, unsigned char* pixels, int pitch) {
    if (!pixels || width <= 0 || height <= 1 || bytesPerPixel <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    // A pitch of zero or less means tightly packed rows.
    const size_t stride = pitch > 0 ? static_cast<size_t>(pitch) : rowBytes;
    if (stride < rowBytes) return;
    std::vector<unsigned char> scratch(rowBytes);
    // With 5 rows, 0 and 4 then 1 and 3 swap; row 2 stays.
    for (int i = 0; i < height / 2; ++i) {
        unsigned char* top = pixels + stride * static_cast<size_t>(i);
        unsigned char* bottom = pixels + stride * static_cast<size_t>(height - 1 - i);
        std::memcpy(scratch.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, scratch.data(), rowBytes);
    }
}
