/*
 * Checks that FlipSurfaceVertically mirrors an SDL image top to bottom when its rows are longer
 * than their pixels, comparing the result byte by byte with a known pattern.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "game/Frame.h"

namespace {

// Rows padded beyond width x 4 must still flip whole rows, not a skewed
// stream of bytes.
TEST(FlipSurfaceTest, FlipsRowsOfAPaddedSurface) {
    const int w = 3, h = 4, pitch = w * 4 + 8;
    // Padding keeps 0xEE, far above the largest pixel byte 3 * 16 + 2 * 4 + 3 = 59, so padding
    // taken for colour shows up. The surface uses this buffer without copying it.
    std::vector<Uint8> pixels(pitch * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) pixels[y * pitch + x * 4 + c] = static_cast<Uint8>(y * 16 + x * 4 + c);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(src, nullptr);
    SDL_Surface* flipped = FlipSurfaceVertically(src);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->w, w);
    EXPECT_EQ(flipped->h, h);
    EXPECT_EQ(flipped->format->format, src->format->format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const Uint8 got = static_cast<const Uint8*>(flipped->pixels)[y * flipped->pitch + x * 4 + c];
                EXPECT_EQ(got, (h - 1 - y) * 16 + x * 4 + c) << x << "," << y;
            }
    SDL_FreeSurface(flipped);
    SDL_FreeSurface(src);
}

}  // namespace
