// What a tape world costs: one frame of the world's own update for the
// shipped orientation (its presentation running) and stream (its camera on
// the path), each timed beside the plain update of the same scene in the
// same run. The aim: the world's frame within 1.1 times of its scene's
// ("ratio"). It also times building the forest, its emitters prewarmed: the
// aim is under 50 ms.
// On a shared machine compare them with --benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "scene/SceneManager.h"
#include "states/TapeWorldState.h"
#include "ui/StateManager.h"

namespace {

const float kFrame = 1.0f / 60.0f;

struct Setting {
    Setting() {
        ok = EnterRepositoryRoot() && (window = std::make_unique<BenchGameWindow>())->ok;
        if (!ok) return;
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
    }
    bool ok = false;
    std::unique_ptr<BenchGameWindow> window;
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

// The world's frame and its scene's, alternated so both see the same
// machine; the benchmark's time is the world's, "ratio" the world's over
// the scene's.
void WorldFrameBesideItsScene(benchmark::State& state, const std::string& worldName) {
    if (!Shared().ok) {
        state.SkipWithError("no window");
        return;
    }
    StateManager stack;
    auto* world = new TapeWorldState(worldName);
    stack.ChangeState(world);
    // Past the opening and into the presentation's first steps.
    for (int i = 0; i < 600; ++i) world->Update(kFrame);
    SceneManager* scene = world->GetScene();
    double worldSeconds = 0.0, sceneSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        world->Update(kFrame);
        const double w = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        scene->Update(kFrame);
        sceneSeconds += SecondsSince(start);
        worldSeconds += w;
        state.SetIterationTime(w);
    }
    state.counters["ratio"] = sceneSeconds > 0.0 ? worldSeconds / sceneSeconds : 0.0;
    state.counters["scene_us"] =
        benchmark::Counter(sceneSeconds * 1e6 / static_cast<double>(state.iterations()));
    stack.Clear();
}

void BM_OrientationFrame(benchmark::State& state) { WorldFrameBesideItsScene(state, "orientation"); }
BENCHMARK(BM_OrientationFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StreamFrame(benchmark::State& state) { WorldFrameBesideItsScene(state, "stream"); }
BENCHMARK(BM_StreamFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BuildForest(benchmark::State& state) {
    if (!Shared().ok) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        auto* world = new TapeWorldState("forest");
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildForest)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
