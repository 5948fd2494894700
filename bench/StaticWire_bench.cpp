// What a lit static wire costs per frame under the hidden GL context: a
// cable of 4,096 vertices, fully lit, through StaticWire::Update (the
// front, one sine per vertex and the upload of the whole colour array).
// Beside it, in the same run, a bare loop of the same sines and the same
// upload through raw GL calls.
// Target (Release): the wire within 1.3 times the bare loop.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "HiddenContext.h"
#include "effects/StaticWire.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

constexpr float kDt = 0.016f;
constexpr int kVertices = 4096;

void BM_StaticWireUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        ModelData cable;
        cable.name = "cable";
        cable.mesh = new MeshData();
        cable.mesh->positions.assign(kVertices * 3, 0.0f);
        StaticWire wire(0);
        wire.SetModel(&cable);
        wire.SwitchOn();
        wire.progress = 1.0f;
        for (auto _ : state) {
            wire.Update(kDt);
            benchmark::DoNotOptimize(wire.GetColors().data());
        }
        wire.SetModel(nullptr);
    }
}
BENCHMARK(BM_StaticWireUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the same grey per vertex from the same sine, written into a
// plain array and uploaded whole with one glBufferData.
void BM_BareStaticWireLoop(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    std::vector<float> colors(kVertices * 4, 0.0f);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    float clock = 0.0f;
    const float n = static_cast<float>(colors.size());
    for (auto _ : state) {
        clock += 3.0f * kDt;
        for (std::size_t i = 0; i < colors.size(); i += 4) {
            const float f = static_cast<float>(i) / n;
            const float v = 0.5f * std::sin((500000.0f / n) * f + clock) + 1.0f;
            colors[i] = colors[i + 1] = colors[i + 2] = v;
            colors[i + 3] = 1.0f;
        }
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(float)), colors.data(),
                     GL_STATIC_DRAW);
        benchmark::DoNotOptimize(colors.data());
    }
    glDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_BareStaticWireLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
