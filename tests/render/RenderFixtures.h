#pragma once
// Small helpers shared by the render tests: the log capture and PNG files
// written from pixel data.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using Rgba = std::array<unsigned char, 4>;

// Writes a PNG of the given SDL pixel format (RGB24, RGBA32, or INDEX8 with a
// palette of the colours used, up to 256 of them); pixels top row first.
inline bool WritePng(const std::string& path, int w, int h, Uint32 pixelFormat,
                     const std::vector<Rgba>& pixelsTopDown) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(pixelFormat), pixelFormat);
    if (!s) return false;
    auto* bytes = static_cast<unsigned char*>(s->pixels);
    std::vector<Rgba> palette;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba& p = pixelsTopDown[static_cast<size_t>(y * w + x)];
            unsigned char* out = bytes + y * s->pitch + x * s->format->BytesPerPixel;
            if (pixelFormat == SDL_PIXELFORMAT_INDEX8) {
                size_t i = 0;
                while (i < palette.size() && palette[i] != p) ++i;
                if (i == palette.size()) palette.push_back(p);
                out[0] = static_cast<unsigned char>(i);
            } else {
                for (int c = 0; c < s->format->BytesPerPixel; ++c) out[c] = p[static_cast<size_t>(c)];
            }
        }
    if (pixelFormat == SDL_PIXELFORMAT_INDEX8) {
        std::vector<SDL_Color> colours;
        for (const Rgba& p : palette) colours.push_back({p[0], p[1], p[2], p[3]});
        SDL_SetPaletteColors(s->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A w x h image in which every pixel has its own colour, so that a skewed or
// unflipped copy shows.
inline std::vector<Rgba> NumberedPixels(int w, int h) {
    std::vector<Rgba> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back({static_cast<unsigned char>(10 + 40 * x), static_cast<unsigned char>(20 + 50 * y),
                           static_cast<unsigned char>(5 * x + 7 * y), static_cast<unsigned char>(200 + x + y)});
    return out;
}
