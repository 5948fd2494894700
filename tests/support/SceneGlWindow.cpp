#include "support/SceneGlWindow.h"

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"

SceneGlWindow::SceneGlWindow(int width, int height) : window(width, height) {
    if (!window.Ok()) return;
    CreateFramebuffers();
    GL::EnableCullFace();
    GL::CullFace(GL_BACK);
    ShaderLibrary::GetInstance()->BuildShaders();
}

SceneGlWindow::~SceneGlWindow() {
    if (!window.Ok()) return;
    DeleteFramebuffers();
    ResourceManager::GetInstance()->Release();
    ShaderLibrary::GetInstance()->Release();
}
