// What lying pickups cost per frame: 200 gears and lenses in a scene with
// picking on (each asks whether its colour is under the cursor, eases its
// scale and spins), beside 200 plain entities of the same models, in the
// same run. "per_item" is the time per item (or plain entity) and frame.
// On a shared machine compare them with --benchmark_repetitions=20
// --benchmark_enable_random_interleaving=true: run one after the other, a
// load that changes in between shows as a difference between them.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0: the driver
// keeps allocations for the whole process.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/InputBindings.h"
#include "items/GearPickup.h"
#include "items/LensPickup.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kItems = 200;

void ReportPerItem(benchmark::State& state) {
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct ItemRoom {
    ItemRoom() {
        ok = context.ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        LoadInputBindings();
        scene = std::make_unique<SceneManager>();
        scene->Init();
        for (int i = 0; i < kItems; ++i) {
            Entity3D* item = i % 2 ? static_cast<Entity3D*>(new LensPickup(i)) : new GearPickup(i, "gearSmall");
            item->SetPosition(static_cast<float>(i % 20) * 4.0f, static_cast<float>(i / 20) * 4.0f, 0.0f);
            scene->AddEntity3D(item);
            items.push_back(item);
            auto* plain = new Entity3D();
            plain->wantedModelName = i % 2 ? "lens" : "gearSmall";
            plain->position = item->position;
            plains.emplace_back(plain);
        }
        // Picking on: nine colours under a controller's cursor, none of them
        // an item's.
        scene->pickedColors.assign(9, Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    ~ItemRoom() {
        plains.clear();
        scene.reset();
        ResourceManager::GetInstance()->Release();
    }
    HiddenContext context{64, 64};
    bool ok = false;
    std::unique_ptr<SceneManager> scene;
    std::vector<Entity3D*> items;  // roots of the scene
    std::vector<std::unique_ptr<Entity3D>> plains;
};

ItemRoom& Room() {
    static ItemRoom room;
    return room;
}

void BM_UpdateLyingPickups(benchmark::State& state) {
    ItemRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    for (auto _ : state) {
        for (Entity3D* item : room.items) item->Update(0.016f);
        benchmark::ClobberMemory();
    }
    ReportPerItem(state);
}
BENCHMARK(BM_UpdateLyingPickups);

void BM_UpdatePlainEntitiesOfTheirModels(benchmark::State& state) {
    ItemRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        for (auto& plain : room.plains) {
            plain->rotation.y = t;
            plain->Update(0.016f);
        }
        benchmark::ClobberMemory();
    }
    ReportPerItem(state);
}
BENCHMARK(BM_UpdatePlainEntitiesOfTheirModels);

}  // namespace
