#pragma once
// Wall-clock timing of GPU work for the benchmarks that time by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "render/GL.h"

// Waits for the GPU, so what was submitted is what is timed.
inline void FinishGpu() {
    unsigned char pixel[4];
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ReadPixels(0, 0, 1, 1, GL_RGBA, pixel);
    benchmark::DoNotOptimize(pixel);
}

inline double SecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and process CPU time of one side's frames: on a shared machine the
// CPU time shows what the wall time hides. For sides that do not draw.
struct CpuSide {
    double wall = 0.0;
    double cpu = 0.0;
    template <typename Frame>
    void Time(const Frame& frame) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        frame();
        wall += SecondsSince(start);
        cpu += ProcessCpuSeconds() - cpuStart;
    }
};

// As CpuSide, the GPU finished in each frame.
struct TimedSide : CpuSide {
    template <typename Frame>
    void Time(const Frame& frame) {
        CpuSide::Time([&] {
            frame();
            FinishGpu();
        });
    }
};

// Times a change against its reference, each side first in every other
// iteration so that neither always runs on the other's warm caches, and
// reports each side's mean milliseconds (wall and CPU) under its label and
// the ratio of their wall times.
template <typename Side, typename Change, typename Reference>
void TimeAgainstReference(benchmark::State& state, const std::string& changeLabel, const Change& change,
                          const std::string& referenceLabel, const Reference& reference) {
    Side changed, referenced;
    long round = 0;
    for (auto _ : state) {
        if (round++ % 2 == 0) {
            changed.Time(change);
            referenced.Time(reference);
        } else {
            referenced.Time(reference);
            changed.Time(change);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[changeLabel + "_ms"] = changed.wall / n * 1e3;
    state.counters[referenceLabel + "_ms"] = referenced.wall / n * 1e3;
    state.counters["ratio"] = referenced.wall > 0.0 ? changed.wall / referenced.wall : 0.0;
    state.counters[changeLabel + "_cpu_ms"] = changed.cpu / n * 1e3;
    state.counters[referenceLabel + "_cpu_ms"] = referenced.cpu / n * 1e3;
}
