/*
 * Draws a two-coloured frame into a GL window, saves it as a screenshot and reads the PNG back to
 * check its size and orientation.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "app/AppGlobals.h"
#include "app/Frame.h"
#include "render/GL.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    // Converting first puts the bytes in the order red, green, blue on a little-endian machine,
    // whatever format the image was loaded in; the result is 0xRRGGBB without alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Uint32 v = (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
    SDL_FreeSurface(rgba);
    return v;
}

// The screenshot holds the frame just drawn, the right way up: the top of
// the window is the top of the image.
TEST(FrameGlTest, ScreenshotHoldsTheDrawnFrameUpright) {
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok()) << SDL_GetError();
    TempDir dir;

    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::Viewport(0, 0, WindowWidth, WindowHeight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, WindowWidth, WindowHeight / 2);  // GL's bottom half
    GL::ClearColor(0, 0, 1, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    glScissor(0, WindowHeight / 2, WindowWidth, WindowHeight / 2);
    GL::ClearColor(1, 0, 0, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    SaveScreenshot(dir.File("shot"));
    SDL_Surface* shot = IMG_Load(dir.File("shot.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 64);
    EXPECT_EQ(shot->h, 48);
    // GL counts rows from the bottom, the image from the top: red cleared into GL rows 24 to 47
    // must appear in image rows 0 to 23.
    EXPECT_EQ(PixelAt(shot, 3, 2), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 60, 45), 0x0000FFu);
    SDL_FreeSurface(shot);
}

}  // namespace
