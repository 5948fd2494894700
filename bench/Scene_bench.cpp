// One frame of a scene through the whole pipeline at 1280 x 720: a fixed
// field of 500 lit entities with a few lights, and an empty scene through
// the same passes, so the cost of our passes and draws shows apart from the
// driver's fixed cost per frame. Needs a display (a virtual one will do).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGameWindow.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kEntities = 500;

class SceneBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        window = std::make_unique<BenchGameWindow>();
        ok = window->ok;
        if (!ok) return;
        cube = MakeFacetedBenchCube();
        scene = std::make_unique<SceneManager>();
        scene->Init();
    }
    void TearDown(const benchmark::State&) override {
        scene.reset();
        cube.reset();
        window.reset();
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
    std::unique_ptr<BenchGameWindow> window;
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
