#include "support/GlWindow.h"

#include <SDL2/SDL.h>

#include "app/AppGlobals.h"
#include "app/Startup.h"

GlWindow::GlWindow(int width, int height) : savedWidth(WindowWidth), savedHeight(WindowHeight) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    WindowWidth = width;
    WindowHeight = height;
    ok = CreateWindowAndContext() == 0;
}

GlWindow::~GlWindow() {
    if (AppRenderer) SDL_DestroyRenderer(AppRenderer);
    if (AppContext) SDL_GL_DeleteContext(AppContext);
    if (AppWindow) SDL_DestroyWindow(AppWindow);
    AppRenderer = nullptr;
    AppContext = nullptr;
    AppWindow = nullptr;
    SDL_Quit();
    WindowWidth = savedWidth;
    WindowHeight = savedHeight;
}
