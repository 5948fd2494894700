// What the credits' water costs per frame: LowPolyWater::Update of its
// 48 x 48 grid (13,254 vertices: the Gerstner and circular waves, the facet
// normals and both uploads), beside a bare loop writing as many vertices
// with one sine each and no upload. The whole update should stay under
// 1 ms per frame on llvmpipe.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "HiddenContext.h"
#include "nature/LowPolyWater.h"

namespace {

constexpr float kDt = 0.016f;

void BM_CreditsWaterUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        LowPolyWater water(48, 48, 0.0f, 0.1f, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 24.0f, 24.0f, 0.0f);
        for (auto _ : state) {
            water.Update(kDt);
            benchmark::DoNotOptimize(water.GetDisplacedPositions().data());
        }
        state.counters["vertices"] = static_cast<double>(water.GetDisplacedPositions().size() / 3);
    }
}
BENCHMARK(BM_CreditsWaterUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareVertexLoop(benchmark::State& state) {
    const size_t vertices = 6 * 47 * 47;
    std::vector<float> out(vertices * 3);
    float t = 0.0f;
    for (auto _ : state) {
        t -= kDt;
        for (size_t v = 0; v < vertices; ++v) {
            const float x = static_cast<float>(v % 48), z = static_cast<float>(v / 288);
            out[v * 3] = x;
            out[v * 3 + 1] = std::sin(x + z + t);
            out[v * 3 + 2] = z;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareVertexLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
