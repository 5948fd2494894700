// One frame of a scene through the whole pipeline at 1280 x 720: a fixed
// field of 500 lit entities with a few lights, and an empty scene through
// the same passes, so the cost of our passes and draws shows apart from the
// driver's fixed cost per frame. Needs a display (a virtual one will do).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>

#include "app/AppGlobals.h"
#include "app/Startup.h"
#include "render/AmbientLight.h"
#include "render/DirectionalLight.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/PointLight.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kEntities = 500;

// A unit cube with a normal per face.
std::unique_ptr<ModelData> MakeCube() {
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

class SceneBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        LoggingEnabled = false;
        WindowWidth = 1280;
        WindowHeight = 720;
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && CreateWindowAndContext() == 0;
        if (!ok) return;
        GL::ResetStateCache();
        GL::EnableCullFace();
        ShaderLibrary::GetInstance()->BuildShaders();
        CreateFramebuffers();
        cube = MakeCube();
        scene = std::make_unique<SceneManager>();
        scene->Init();
    }
    void TearDown(const benchmark::State&) override {
        if (ok) {
            scene.reset();
            cube.reset();
            Entity2D::DestroySharedQuad();
            ReleaseScreenQuad();
            DeleteFramebuffers();
            ResourceManager::GetInstance()->Release();
            ShaderLibrary::GetInstance()->Release();
        }
        if (AppRenderer) SDL_DestroyRenderer(AppRenderer);
        if (AppContext) SDL_GL_DeleteContext(AppContext);
        if (AppWindow) SDL_DestroyWindow(AppWindow);
        AppRenderer = nullptr;
        AppContext = nullptr;
        AppWindow = nullptr;
        SDL_Quit();
    }

    // A 25 x 20 field of lit cubes in front of the camera, lit by an ambient
    // and a directional light and four point lights.
    void Populate() {
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, -40), glm::vec3(0, 0, 0));
        for (int i = 0; i < kEntities; ++i) {
            auto* entity = new Entity3D();
            entity->SetModel(cube.get());
            entity->SetPosition(static_cast<float>(i % 25) * 2.0f - 24.0f, static_cast<float>(i / 25) * 2.0f - 19.0f,
                                static_cast<float>(i % 7));
            entity->material.color = Color(0.8f, 0.6f, 0.4f, 1.0f);
            scene->AddEntity3D(entity);
        }
        auto* ambient = new AmbientLight();
        ambient->Set(0.2f, Color(1, 1, 1, 1));
        scene->AddAmbientLight(ambient);
        auto* sun = new DirectionalLight();
        sun->Set(0.6f, Color(1, 1, 0.9f, 1), glm::vec3(0.3f, -1.0f, 0.5f));
        scene->AddDirectionalLight(sun);
        for (int i = 0; i < 4; ++i) {
            auto* lamp = new PointLight();
            lamp->Set(1.0f, 15.0f, Color(1, 0.5f + 0.1f * i, 0.5f, 1), glm::vec3(i * 12.0f - 18.0f, 0, -3));
            scene->AddPointLight(lamp);
        }
    }

    // Update and draw one frame, then wait for the GPU so the frame's own
    // cost is measured, not just its submission.
    void Frame() {
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
        unsigned char pixel[4];
        GL::ReadPixels(0, 0, 1, 1, GL_RGBA, pixel);
        benchmark::DoNotOptimize(pixel);
    }

    bool ok = false;
    std::unique_ptr<ModelData> cube;
    std::unique_ptr<SceneManager> scene;
};

BENCHMARK_F(SceneBench, RenderFiveHundredLitEntities)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window");
        return;
    }
    Populate();
    Frame();  // light caches and first-use targets
    for (auto _ : state) Frame();
    state.SetItemsProcessed(state.iterations() * kEntities);
}

BENCHMARK_F(SceneBench, RenderEmptyScene)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window");
        return;
    }
    Frame();
    for (auto _ : state) Frame();
}

}  // namespace
