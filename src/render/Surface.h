#pragma once
#include <SDL2/SDL.h>

// Owns one SDL surface for as long as its pixels are being copied out.
class Surface {
public:
    Surface() = default;
    explicit Surface(SDL_Surface* owned) { Set(owned); }
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Takes ownership; a different surface held before is freed.
    void Set(SDL_Surface* owned);
    SDL_Surface* Get() const { return surface; }

private:
    SDL_Surface* surface = nullptr;
};

// Swaps row i with row height - 1 - i in place. Rows start every `pitch`
// bytes (SDL pads rows to four bytes, so an RGB row of three pixels is 12
// bytes apart, not 9); a pitch of 0 means rows lie back to back. Only the
// width x bytesPerPixel bytes of each row are moved.
void FlipRowsVertically(int width, int height, int bytesPerPixel, unsigned char* pixels, int pitch = 0);
