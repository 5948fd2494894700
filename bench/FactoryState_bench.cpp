// What the factory exterior adds to its scene's frame: the triangle factory
// (its 128 rotating clouds, bridge and cable car) in its free view, one frame
// being the state's update and draw at 1280 x 720, against the same scene
// updated and rendered by its bare SceneManager, timed alternately in one
// run ("ratio": the state's frame over the bare one). Needs a display (a
// virtual one will do); in a sanitized build run it with
// ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "FactoryContent.h"
#include "GameDirectory.h"
#include "app/Tweener.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"

namespace {

void FactoryFrameAgainstItsBareScene(benchmark::State& state) {
    GameDirectory directory("harrowtone_bench_factory");
    BenchGameWindow window;
    if (!directory.ok || !window.ok) {
        state.SkipWithError("no repository or GL window");
        return;
    }
    LoadFactoryContent("triangleFactory");
    {
        // Continued, so the view starts where the intro ends: the free orbit.
        auto exterior = std::make_unique<FactoryState>(-1, "triangleFactory", true);
        SceneManager* scene = exterior->GetScene();
        const float dt = 1.0f / 60.0f;
        // Past the fade.
        double clock = 1.0e11;
        for (int i = 0; i < 120; ++i) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            exterior->Update(dt);
            exterior->Draw();
        }
        FinishGpu();
        if (exterior->introRunning || exterior->cinematicRunning) {
            state.SkipWithError("the view is not free");
            return;
        }
        const auto stateFrame = [&] {
            exterior->Update(dt);
            exterior->Draw();
        };
        const auto bareFrame = [&] {
            scene->Update(dt);
            scene->Render(false, true);
        };
        TimedSide withState, bare;
        long frame = 0;
        for (auto _ : state) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            if (frame++ % 2 == 0) {
                withState.Time(stateFrame);
                state.PauseTiming();
                bare.Time(bareFrame);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                bare.Time(bareFrame);
                state.ResumeTiming();
                withState.Time(stateFrame);
            }
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["state_ms"] = withState.wall / n * 1e3;
        state.counters["bare_ms"] = bare.wall / n * 1e3;
        state.counters["ratio"] = bare.wall > 0.0 ? withState.wall / bare.wall : 0.0;
        state.counters["added_cpu_ms"] = (withState.cpu - bare.cpu) / n * 1e3;
    }
}

BENCHMARK(FactoryFrameAgainstItsBareScene)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
