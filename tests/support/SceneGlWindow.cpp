/*
 * Sets up and tears down the OpenGL state a scene test renders with, and builds a scene whose
 * pixels depend on the models alone. The window must exist before MakePlainScene is used to draw,
 * since the shaders are built with it.
 */
#include "support/SceneGlWindow.h"

#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/AmbientLight.h"
#include "scene/SceneManager.h"

SceneGlWindow::SceneGlWindow(int width, int height) : window(width, height) {
    // Without a window there is no context to call into; the destructor makes the same test, so it
    // releases only what was made here.
    if (!window.Ok()) return;
    CreateFramebuffers();
    GL::EnableCullFace();
    GL::CullFace(GL_BACK);
    ShaderLibrary::GetInstance()->BuildShaders();
}

SceneGlWindow::~SceneGlWindow() {
    // Members are destroyed after this body, so the context still exists for these releases.
    if (!window.Ok()) return;
    DeleteFramebuffers();
    ResourceManager::GetInstance()->Release();
    ShaderLibrary::GetInstance()->Release();
}

std::unique_ptr<SceneManager> MakePlainScene() {
    auto scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->fogOn = false;
    scene->colorBalanceOn = false;
    scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = false;
    scene->clearColor = Color(0, 0, 0, 1);
    auto* ambient = new AmbientLight(-1);
    ambient->Set(1.0f, Color(1, 1, 1, 1));
    scene->AddAmbientLight(ambient);
    return scene;
}
