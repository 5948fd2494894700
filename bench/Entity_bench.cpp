// What a room's entities cost per frame: a tree of 1,000 entities updated
// alone, then updated and drawn into a real (hidden) GL context. The
// "per_entity" counter is the time per entity, so a room's frame budget can
// be judged by multiplying. Static trees rebuild no matrices; moving ones
// rebuild every matrix every frame.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0: the driver
// keeps allocations for the whole process.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "BenchCube.h"
#include "HiddenContext.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kGroups = 40;
constexpr int kPerGroup = 24;  // 40 + 40 x 24 = 1,000 entities below the root
constexpr int kEntities = kGroups + kGroups * kPerGroup;


// A root with groups of children, each entity showing the model (or, without
// a model, only updating).
struct Tree {
    explicit Tree(SceneManager* scene, ModelData* model) {
        root.scene = scene;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new Entity3D();
            group->position = {static_cast<float>(g % 8) * 4.0f - 14.0f, static_cast<float>(g / 8) * 4.0f - 8.0f, 0};
            Configure(group, model);
            root.AddChild(group);
            all.push_back(group);  // parents before their children
            for (int c = 0; c < kPerGroup; ++c) {
                auto* child = new Entity3D();
                child->position = {static_cast<float>(c % 5) * 0.6f - 1.2f, static_cast<float>(c / 5) * 0.6f - 1.2f, 1};
                child->scale = {0.5f, 0.5f, 0.5f};
                Configure(child, model);
                group->AddChild(child);
                all.push_back(child);
            }
        }
    }
    static void Configure(Entity3D* entity, ModelData* model) {
        if (model) entity->SetModel(model);
        entity->material.unlit = true;
        entity->material.blendMode = 0;
        entity->material.color = Color(0.5f, 0.7f, 0.9f, 1.0f);
    }
    void Move(float t) {
        for (Entity3D* e : all) e->rotation.z = t;
    }
    Entity3D root;
    std::vector<Entity3D*> all;
};

void ReportPerEntity(benchmark::State& state) {
    state.counters["per_entity"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEntities,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateTree(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    SceneManager scene;
    Tree tree(&scene, nullptr);
    float t = 0.0f;
    for (auto _ : state) {
        if (moving) tree.Move(t += 0.01f);
        tree.root.Update(0.016f);
        for (Entity3D* e : tree.all) e->UpdateMatrix();
        benchmark::ClobberMemory();
    }
    ReportPerEntity(state);
}
BENCHMARK(BM_UpdateTree)->Arg(0)->Arg(1)->ArgNames({"moving"});

void BM_UpdateAndDrawTree(benchmark::State& state) {
    HiddenContext context(256, 256);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    ShaderLibrary::GetInstance()->BuildShaders();
    std::unique_ptr<ModelData> model = MakeBenchCube();

    const bool moving = state.range(0) != 0;
    {
        SceneManager scene;
        scene.projectionMatrix = glm::perspective(0.8f, 1.0f, 1.0f, 200.0f);
        scene.viewMatrix = glm::lookAt(glm::vec3(0, 0, 40), glm::vec3(0), glm::vec3(0, 1, 0));
        Tree tree(&scene, model.get());
        GL::Viewport(256, 256);
        float t = 0.0f;
        for (auto _ : state) {
            if (moving) tree.Move(t += 0.01f);
            GL::DepthMask(true);
            GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            tree.root.Update(0.016f);
            tree.root.Draw(0, nullptr);
            glFinish();
        }
        ReportPerEntity(state);
    }
    model.reset();
    ShaderLibrary::GetInstance()->Release();
}
BENCHMARK(BM_UpdateAndDrawTree)->Arg(0)->Arg(1)->ArgNames({"moving"})->Unit(benchmark::kMillisecond);

// Times one scene operation over rounds that each first fill the scene
// (untimed) and then act on it; "per_entity" is the time per entity handled,
// which must stay flat as N grows.
template <typename Fill, typename Act>
void TimePerEntity(benchmark::State& state, int entitiesPerRound, Fill fill, Act act) {
    HiddenContext context(64, 64);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        SceneManager scene;
        for (auto _ : state) {
            state.PauseTiming();
            fill(scene);
            state.ResumeTiming();
            act(scene);
        }
    }
    const double handled = static_cast<double>(state.iterations()) * entitiesPerRound;
    state.SetItemsProcessed(static_cast<int64_t>(handled));
    state.counters["per_entity"] =
        benchmark::Counter(handled, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Clearing a scene of N root entities.
void BM_SceneClearRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimePerEntity(
        state, count,
        [count](SceneManager& scene) {
            for (int i = 0; i < count; ++i) scene.AddEntity3D(new Entity3D());
        },
        [](SceneManager& scene) { scene.ClearEntities3D(true); });
}
BENCHMARK(BM_SceneClearRoots)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

// N roots and N children of one more root, all marked for removal and
// dropped by one update.
void BM_SceneDropMarked(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Entity3D* holder = nullptr;
    const auto marked = [] {
        auto* entity = new Entity3D();
        entity->SetDeleteOnRemoval(true);
        entity->MarkForRemoval();
        return entity;
    };
    TimePerEntity(
        state, count * 2,
        [&](SceneManager& scene) {
            if (!holder) {
                holder = new Entity3D();
                scene.AddEntity3D(holder);
            }
            for (int i = 0; i < count; ++i) {
                scene.AddEntity3D(marked());
                holder->AddChild(marked());
            }
        },
        [](SceneManager& scene) { scene.Update(0.0f); });
}
BENCHMARK(BM_SceneDropMarked)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
