/*
 * Swaps the global window size, the viewport and the framebuffer binding for one scope. The
 * destructor restores the saved size but binds framebuffer 0, not whatever was bound before, so
 * canvases don't nest.
 */
#include "states/MapCanvas.h"

#include <GL/glew.h>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"

MapCanvas::MapCanvas(Framebuffer* target) : windowWidth(WindowWidth), windowHeight(WindowHeight) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, target ? target->name : 0);
    // A null or zero-sized target keeps the window's size.
    if (target && target->width > 0 && target->height > 0) {
        WindowWidth = target->width;
        WindowHeight = target->height;
    }
    GL::Viewport(WindowWidth, WindowHeight);
}

MapCanvas::~MapCanvas() {
    WindowWidth = windowWidth;
    WindowHeight = windowHeight;
    GL::Viewport(WindowWidth, WindowHeight);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MapCanvas::Clear(float r, float g, float b, float a) {
    GL::ClearColor(r, g, b, a);
    GL::Clear(GL_COLOR_BUFFER_BIT);
}
