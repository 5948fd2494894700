// The cylinder factory's two metaball planes at 1280 x 720, as its exterior
// sets them, one frame being their update and a render of a scene that
// holds only them: each pixel summing only the balls its band lists
// ("banded"), against every ball summed at every pixel, the picture the
// bands must give ("every_ball"), timed alternately in one run. Needs a
// display (a virtual one will do); in a sanitized build run it with
// ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "FactoryContent.h"
#include "GameDirectory.h"
#include "effects/MetaballPlane.h"
#include "scene/SceneManager.h"

namespace {

void MetaballPlanesBandedAgainstEveryBall(benchmark::State& state) {
    GameDirectory directory("harrowtone_bench_metaballs");
    BenchGameWindow window;
    if (!directory.ok || !window.ok) {
        state.SkipWithError("no repository or GL window");
        return;
    }
    LoadFactoryContent("cylinderFactory");
    {
        auto scene = std::make_unique<SceneManager>();
        scene->Init();
        auto* front = new MetaballPlane(128, 128);
        front->SetThreshold(3.4375f);
        scene->AddEntity3D(front);
        auto* back = new MetaballPlane(256, 256);
        back->SetThreshold(1.5f);
        back->scaleFactor = 2.0f;
        back->material.alpha = 0.5f;
        scene->AddEntity3D(back);
        const float dt = 1.0f / 60.0f;
        // The balls spread over their planes from the rows they start in.
        for (int i = 0; i < 600; ++i) scene->Update(dt);
        const auto frame = [&](bool banded) {
            front->banded = banded;
            back->banded = banded;
            scene->Update(dt);
            scene->Render(false, true);
        };
        TimeAgainstReference<TimedSide>(
            state, "banded", [&] { frame(true); }, "every_ball", [&] { frame(false); });
    }
}

BENCHMARK(MetaballPlanesBandedAgainstEveryBall)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
