#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "app/AppGlobals.h"
#include "game/Frame.h"
#include "app/InputState.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "support/GlWindow.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

namespace {

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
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
    GL::Viewport(WindowWidth, WindowHeight);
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
    EXPECT_EQ(PixelAt(shot, 3, 2), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 60, 45), 0x0000FFu);
    SDL_FreeSurface(shot);
}

Uint8 g_keys[512];
const Uint8* FakeKeyboard(int* count) {
    *count = 512;
    return g_keys;
}

int CountScreenshots(const std::string& dir) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screen", 0) == 0 && name.size() > 10 && name.substr(name.size() - 4) == ".png") ++n;
    }
    return n;
}

// Holding P takes one screenshot, on the frame in which it goes down. On a
// display of its own: key presses of the games other tests drive on the
// shared one (their screenshots, also by P) reach every window's events.
TEST(FrameGlTest, ScreenshotKeyTakesOneShotPerPress) {
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok());
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok());
    // The frame asks the shared resource manager, which reads its manifest
    // where it is first asked: in the repository, as in the game, and not in
    // this test's directory, or later tests in this process find no content.
    ResourceManager::GetInstance();
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.Path());
    InputState* input = InputState::GetInstance();
    input->SetKeyboardSource(FakeKeyboard);

    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    Frame();
    EXPECT_EQ(CountScreenshots(dir.Path()), 0);
    g_keys[SDL_SCANCODE_P] = 1;
    Frame();
    EXPECT_EQ(CountScreenshots(dir.Path()), 1);
    Frame();
    Frame();
    EXPECT_EQ(CountScreenshots(dir.Path()), 1);
    g_keys[SDL_SCANCODE_P] = 0;
    Frame();

    input->SetKeyboardSource(nullptr);
    input->Update();
}

}  // namespace
