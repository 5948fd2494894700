#include "support/GlWindow.h"

#include <SDL2/SDL.h>

#include "app/AppGlobals.h"
#include "effects/Billboard.h"
#include "effects/SlideshowPlane.h"
#include "effects/Twinkle.h"
#include "game/Startup.h"
#include "render/Draw2D.h"
#include "render/ScreenQuad.h"
#include "scene/Entity2D.h"

// Last: its macros (None, Bool, Status) would clash with our names.
#include <X11/Xlib.h>

namespace {

// An X server resets itself when its last client leaves, and a connection
// made while it does is refused: SDL then falls back to a video driver that
// has no window for GL, and the next test cannot open one. One connection
// held for the life of the test process keeps the server from resetting
// between the windows of one test and the next.
void KeepDisplayOpen() {
    static Display* const held = XOpenDisplay(nullptr);
    (void)held;
}

}  // namespace

GlWindow::GlWindow(int width, int height) : savedWidth(WindowWidth), savedHeight(WindowHeight) {
    KeepDisplayOpen();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    WindowWidth = width;
    WindowHeight = height;
    ok = CreateWindowAndContext() == 0;
    // A quad a recording backend built before holds names no context made.
    if (ok) {
        Billboard::ReleaseQuad();
        SlideshowPlane::ReleaseQuad();
        Twinkle::ReleaseSharedQuad();
    }
}

GlWindow::~GlWindow() {
    // Shared GL objects made while this context lived die with it; the next
    // test's context must build its own.
    if (AppContext) {
        ReleaseScreenQuad();
        ReleaseDraw2D();
        Entity2D::DestroySharedQuad();
        Billboard::ReleaseQuad();
        SlideshowPlane::ReleaseQuad();
        Twinkle::ReleaseSharedQuad();
    }
    DestroyWindowAndContext();
    SDL_Quit();
    WindowWidth = savedWidth;
    WindowHeight = savedHeight;
}
