// What the rope family costs per frame under the hidden GL context:
// Cloth::Update of the default 9 x 5 net and of a 32 x 32 one (the Verlet
// step, three relaxation sweeps over four neighbours, the normal sums and
// the two uploads), and DeckWire::Update (its step, relaxation, the ribbon
// of 192 vertices and its three uploads). Beside them, in the same run, a
// bare loop doing the same Verlet step, three four-neighbour sweeps and
// normal sums over plain float arrays, without upload.
// Targets: the 32 x 32 cloth within twice its bare loop; the deck wire
// under 20 microseconds a frame.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "HiddenContext.h"
#include "nature/Cloth.h"
#include "nature/DeckWire.h"
#include "nature/FastDistance.h"

namespace {

constexpr float kDt = 0.016f;

void BM_ClothUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        const unsigned side = static_cast<unsigned>(state.range(0));
        const unsigned rows = static_cast<unsigned>(state.range(1));
        Cloth cloth;
        cloth.SetParameters(0.005f, side, rows, 0.001f, 0.1f);
        for (auto _ : state) {
            cloth.Update(kDt);
            benchmark::DoNotOptimize(cloth.particles.data());
        }
        state.counters["particles"] = static_cast<double>(cloth.particles.size());
    }
}
BENCHMARK(BM_ClothUpdate)->Args({9, 5})->Args({32, 32})->Unit(benchmark::kMicrosecond);

void BM_DeckWireUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        DeckWire wire(5.0f, 0.5f, false);
        for (auto _ : state) {
            wire.Update(kDt);
            benchmark::DoNotOptimize(wire.RibbonPositions().data());
        }
    }
}
BENCHMARK(BM_DeckWireUpdate)->Unit(benchmark::kMicrosecond);

// The same work on plain arrays: a Verlet step with gravity, three sweeps
// relaxing each particle against its four neighbours with the pins, and
// the normal sums; nothing is uploaded.
void BM_BareClothLoop(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1)), n = w * h;
    std::vector<float> p(n * 3), prev(n * 3), corr(n * 3, 0.0f), normals(n * 3);
    std::vector<char> pinned(n, 0);
    for (int i = 0; i < n; ++i) {
        p[i * 3] = prev[i * 3] = 0.25f * (i % w);
        p[i * 3 + 1] = prev[i * 3 + 1] = -0.25f * (i / w);
        p[i * 3 + 2] = prev[i * 3 + 2] = 0.0f;
    }
    for (int corner : {0, w - 1, n - 1, w * (h - 1)}) pinned[corner] = 1;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            if (pinned[i]) continue;
            float* q = &p[i * 3];
            float* o = &prev[i * 3];
            const float x = q[0], y = q[1], z = q[2];
            q[0] = 1.99f * x - 0.99f * o[0];
            q[1] = 1.97f * y - 0.97f * o[1] - 0.1f * kDt;
            q[2] = 1.99f * z - 0.99f * o[2];
            o[0] = x, o[1] = y, o[2] = z;
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < n; ++i) {
                const int row = i / w, col = i % w;
                int list[4], count = 0;
                if (col > 0) list[count++] = i - 1;
                if (col < w - 1) list[count++] = i + 1;
                if (row > 0) list[count++] = i - w;
                if (row < h - 1) list[count++] = i + w;
                for (int k = 0; k < count; ++k) {
                    const int j = list[k];
                    const float dx = p[i * 3] - p[j * 3], dy = p[i * 3 + 1] - p[j * 3 + 1],
                                dz = p[i * 3 + 2] - p[j * 3 + 2];
                    const float dist = FastDistance(dx * dx + dy * dy + dz * dz);
                    const float s = (dist - 0.25f) / dist;
                    const float share = pinned[i] || pinned[j] ? 1.0f : 0.5f;
                    if (pinned[i] && pinned[j]) continue;
                    if (!pinned[i]) corr[i * 3] -= dx * s * share, corr[i * 3 + 1] -= dy * s * share,
                                                   corr[i * 3 + 2] -= dz * s * share;
                    if (!pinned[j]) corr[j * 3] += dx * s * share, corr[j * 3 + 1] += dy * s * share,
                                                   corr[j * 3 + 2] += dz * s * share;
                }
                for (int c = 0; c < 3; ++c) p[i * 3 + c] += corr[i * 3 + c], corr[i * 3 + c] = 0.0f;
                for (int k = 0; k < count; ++k)
                    for (int c = 0; c < 3; ++c) p[list[k] * 3 + c] += corr[list[k] * 3 + c], corr[list[k] * 3 + c] = 0.0f;
            }
        }
        for (int i = 0; i < n; ++i) {
            const int row = i / w, col = i % w;
            const int round[4] = {col < w - 1 ? i + 1 : -1, row < h - 1 ? i + w : -1, col > 0 ? i - 1 : -1,
                                  row > 0 ? i - w : -1};
            float sum[3] = {0, 0, 0};
            int t = 0;
            for (int k = 0; k < 4; ++k) {
                const int a = round[k], b = round[(k + 1) % 4];
                if (a < 0 || b < 0) continue;
                const float ax = p[a * 3] - p[i * 3], ay = p[a * 3 + 1] - p[i * 3 + 1], az = p[a * 3 + 2] - p[i * 3 + 2];
                const float bx = p[b * 3] - p[i * 3], by = p[b * 3 + 1] - p[i * 3 + 1], bz = p[b * 3 + 2] - p[i * 3 + 2];
                sum[0] += ay * bz - az * by;
                sum[1] += az * bx - ax * bz;
                sum[2] += ax * by - ay * bx;
                ++t;
            }
            for (int c = 0; c < 3; ++c) normals[i * 3 + c] = t ? -sum[c] / t : 0.0f;
        }
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(p.data());
    }
}
BENCHMARK(BM_BareClothLoop)->Args({9, 5})->Args({32, 32})->Unit(benchmark::kMicrosecond);

}  // namespace
