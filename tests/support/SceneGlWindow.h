#pragma once
#include "support/GlWindow.h"

// The game's window with what a scene needs to render, made as start-up
// makes it: the window and context, the process-wide framebuffers, back
// faces culled and the shader library. Going, it releases those and every
// resource the shared manager holds, before the context closes.
class SceneGlWindow {
public:
    SceneGlWindow(int width, int height);
    ~SceneGlWindow();
    SceneGlWindow(const SceneGlWindow&) = delete;
    SceneGlWindow& operator=(const SceneGlWindow&) = delete;
    bool Ok() const { return window.Ok(); }

private:
    GlWindow window;
};
