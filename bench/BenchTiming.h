#pragma once
// Wall-clock timing of GPU work for the benchmarks that time by hand.
#include <benchmark/benchmark.h>

#include <chrono>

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
