#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "support/GlWindow.h"

namespace {

// GL tests that share one process open and close a window each, one right
// after the other; every one of them must get its window.
TEST(GlWindowTest, WindowsOpenedOneAfterAnotherInOneProcessAllOpen) {
    for (int i = 0; i < 24; ++i) {
        GlWindow window(32, 32);
        ASSERT_TRUE(window.Ok()) << "window " << i << ": " << SDL_GetError();
    }
}

}  // namespace
