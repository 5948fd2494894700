#pragma once
// The game's own window at 1280 x 720, made by start-up's function, with
// what a scene needs to render (framebuffers, back faces culled, the shader
// library), and a unit cube to fill scenes with. Needs a display (a virtual
// one will do).
#include <SDL2/SDL.h>

#include <memory>

#include <glm/glm.hpp>

#include "app/AppGlobals.h"
#include "game/Startup.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"

class BenchGameWindow {
public:
    BenchGameWindow() {
        LoggingEnabled = false;
        WindowWidth = 1280;
        WindowHeight = 720;
        // Re-creating the window in one process now and then fails inside
        // SDL (its renderer); a second try succeeds.
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            if (attempt > 0) DestroyWindow();
            ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && CreateWindowAndContext() == 0;
        }
        if (!ok) return;
        GL::ResetStateCache();
        GL::EnableCullFace();
        ShaderLibrary::GetInstance()->BuildShaders();
        CreateFramebuffers();
    }
    // Whatever was made in the window must be gone before it.
    ~BenchGameWindow() {
        if (ok) {
            Entity2D::DestroySharedQuad();
            ReleaseScreenQuad();
            ReleaseDraw2D();
            DeleteFramebuffers();
            ResourceManager::GetInstance()->Release();
            ShaderLibrary::GetInstance()->Release();
        }
        DestroyWindow();
    }
    BenchGameWindow(const BenchGameWindow&) = delete;
    BenchGameWindow& operator=(const BenchGameWindow&) = delete;

    bool ok = false;

private:
    static void DestroyWindow() {
        DestroyWindowAndContext();
        SDL_Quit();
    }
};

// A unit cube with a normal per face, unlike BenchCube.h's, whose
// corners share theirs.
inline std::unique_ptr<ModelData> MakeFacetedBenchCube() {
    auto model = std::make_unique<ModelData>();
    model->name = "benchCube";
    ObjShape shape;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 normal(n[f][0], n[f][1], n[f][2]);
        const glm::vec3 u = glm::abs(normal.x) > 0.5f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 v = glm::cross(normal, u);
        const glm::vec3 corners[4] = {normal - u - v, normal + u - v, normal + u + v, normal - u + v};
        const unsigned base = static_cast<unsigned>(shape.mesh.positions.size() / 3);
        for (const glm::vec3& c : corners) {
            shape.mesh.positions.insert(shape.mesh.positions.end(), {c.x * 0.5f, c.y * 0.5f, c.z * 0.5f});
            shape.mesh.normals.insert(shape.mesh.normals.end(), {normal.x, normal.y, normal.z});
            shape.mesh.texcoords.insert(shape.mesh.texcoords.end(), {0.0f, 0.0f});
        }
        shape.mesh.indices.insert(shape.mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    model->shapes.push_back(shape);
    model->CreateMeshData();
    return model;
}
