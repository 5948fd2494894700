// What a room's power wires cost per frame under the hidden GL context: 20
// wires of 30 particles, each flowing, through Wire::Update (the Verlet
// step, one constraint pass, the sway, the tube's rings, the flow's
// colours and the two uploads). Beside them, in the same run, a bare loop
// doing the same work on plain float arrays with the same two uploads per
// wire through raw GL calls.
// Targets: the wires within 1.5 times the bare loop, under 1 ms a frame.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "HiddenContext.h"
#include "app/Random.h"
#include "nature/FastDistance.h"
#include "nature/Wire.h"

namespace {

constexpr float kDt = 0.016f;
constexpr int kWires = 20;
constexpr int kParticles = 30;

void BM_WiresUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        std::vector<std::unique_ptr<Wire>> wires;
        for (int w = 0; w < kWires; ++w) {
            RopeParameters params;
            params.start = glm::vec3(0.0f);
            params.end = glm::vec3(20.0f, 2.0f * w, 0.0f);
            params.thickness = 0.5f;
            params.swayMagnitude = 0.001f;
            params.swayTurnSpeed = 2.0f;
            params.gravityMagnitude = 1.0f;
            auto wire = std::make_unique<Wire>();
            wire->Setup(static_cast<float>(kParticles), 1.0f, params);
            wire->flowing = true;
            wires.push_back(std::move(wire));
        }
        for (auto _ : state) {
            for (auto& wire : wires) {
                // Keep the flow rising, as it does after each switch-on.
                if (wire->progress >= 1.0f) wire->progress = 0.0f;
                wire->Update(kDt);
            }
            benchmark::DoNotOptimize(wires.front()->colors.data());
        }
        state.counters["particles"] = static_cast<double>(wires.front()->particles.size());
    }
}
BENCHMARK(BM_WiresUpdate)->Unit(benchmark::kMicrosecond);

// The same work on plain arrays: a Verlet step with gravity and sway (its
// random draws too), one
// pass toward the rest length with the fast distance and the end pins, the
// unit directions, six ring points turned across each by the inverse
// look-at, the flow's grey per vertex, and the two uploads.
void BM_BareWiresLoop(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    struct Bare {
        std::vector<glm::vec3> p, prev, dir;
        std::vector<float> positions, colors;
        GLuint vertexArray = 0, positionBuffer = 0, colorBuffer = 0;
        float progress = 0.0f, clock = 0.0f;
    };
    std::vector<Bare> wires(kWires);
    glm::vec4 ring[6];
    for (int j = 0; j < 6; ++j) ring[j] = glm::vec4(std::cos(j * 1.0471976f) * 0.25f, std::sin(j * 1.0471976f) * 0.25f, 0, 0);
    for (int w = 0; w < kWires; ++w) {
        Bare& b = wires[w];
        const glm::vec3 end(20.0f, 2.0f * w, 0.0f);
        for (int i = 0; i < kParticles; ++i) b.p.push_back(end * (static_cast<float>(i) / kParticles));
        b.p.back() = end;
        b.prev = b.p;
        b.dir.resize(kParticles);
        b.positions.resize(kParticles * 6 * 3);
        b.colors.resize(kParticles * 6 * 4);
        glGenVertexArrays(1, &b.vertexArray);
        glGenBuffers(1, &b.positionBuffer);
        glGenBuffers(1, &b.colorBuffer);
    }
    float phase = 0.0f;
    for (auto _ : state) {
        for (Bare& b : wires) {
            phase += static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * kDt * 2.0f;
            const float push = 0.00075f * std::sin(phase);
            for (int i = 1; i + 1 < kParticles; ++i) {
                const glm::vec3 old = b.p[i];
                const float side = static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * 2.0f - 1.0f;
                b.p[i].x = 1.99f * old.x - 0.99f * b.prev[i].x + push;
                b.p[i].y = 1.97f * old.y - 0.97f * b.prev[i].y - kDt;
                b.p[i].z = 1.99f * old.z - 0.99f * b.prev[i].z + 0.0001f * side;
                b.prev[i] = old;
            }
            for (int i = 0; i + 1 < kParticles; ++i) {
                const glm::vec3 d = b.p[i] - b.p[i + 1];
                const float dist = FastDistance(glm::dot(d, d));
                const glm::vec3 k = d / dist * 0.5f * (dist - 1.0f);
                if (i > 0) b.p[i] -= k;
                else b.p[i + 1] += k;
                if (i + 1 < kParticles - 1) b.p[i + 1] += k;
                else b.p[i] -= k;
            }
            for (int i = 0; i + 1 < kParticles; ++i) b.dir[i] = glm::normalize(b.p[i + 1] - b.p[i]);
            b.dir.back() = b.dir[kParticles - 2];
            size_t v = 0;
            for (int i = 0; i < kParticles; ++i) {
                const glm::mat4 turn = glm::inverse(glm::lookAt(glm::vec3(0.0f), b.dir[i], glm::vec3(0, 0, 1)));
                for (const glm::vec4& point : ring) {
                    const glm::vec3 placed = glm::vec3(turn * point) + b.p[i];
                    b.positions[v++] = placed.x;
                    b.positions[v++] = placed.y;
                    b.positions[v++] = placed.z;
                }
            }
            b.progress = b.progress >= 1.0f ? 0.0f : b.progress + 1.5f * kDt;
            b.clock += 6.0f * kDt;
            v = 0;
            for (int m = 0; m < kParticles; ++m) {
                float level = std::max(0.0f, b.progress - (1.0f - static_cast<float>(m) / kParticles)) * kParticles;
                level = std::min(std::max(level, 0.125f), 0.9f) * (1.0f - 0.5f * std::sin(b.clock + m));
                for (int j = 0; j < 6; ++j) {
                    b.colors[v++] = level;
                    b.colors[v++] = level;
                    b.colors[v++] = level;
                    b.colors[v++] = 1.0f;
                }
            }
            glBindBuffer(GL_ARRAY_BUFFER, b.positionBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.positions.size() * sizeof(float)),
                         b.positions.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, b.colorBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.colors.size() * sizeof(float)), b.colors.data(),
                         GL_STATIC_DRAW);
        }
        benchmark::DoNotOptimize(wires.front().colors.data());
    }
    for (Bare& b : wires) {
        glDeleteBuffers(1, &b.positionBuffer);
        glDeleteBuffers(1, &b.colorBuffer);
        glDeleteVertexArrays(1, &b.vertexArray);
    }
}
BENCHMARK(BM_BareWiresLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
