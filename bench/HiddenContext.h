#pragma once
// A hidden window with the game's GL 3.2 core context for a benchmark;
// `ok` is false (and `error` says why) when none can be made.
#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <string>

#include "render/GL.h"

class HiddenContext {
public:
    HiddenContext(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = SDL_GetError();
            return;
        }
        glewExperimental = GL_TRUE;
        GLenum glewResult = glewInit();
        // As at start-up: a display-less context says "no GLX display" with
        // every entry point loaded.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
        if (glewResult == GLEW_ERROR_NO_GLX_DISPLAY) glewResult = GLEW_OK;
#endif
        if (glewResult != GLEW_OK) {
            error = "glewInit failed";
            return;
        }
        // glewInit on a core profile can leave an error behind.
        while (glGetError() != GL_NO_ERROR) {
        }
        GL::ResetStateCache();
        ok = true;
    }
    ~HiddenContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    HiddenContext(const HiddenContext&) = delete;
    HiddenContext& operator=(const HiddenContext&) = delete;

    bool ok = false;
    std::string error;

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
