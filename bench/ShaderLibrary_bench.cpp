// Start-up cost of the shader library: the whole build against the driver's
// bare compile and link of the very same sources, in one run, so our share
// reads as a ratio ("overhead" counter) rather than an absolute time that
// depends on the machine. In a sanitized build run it with
// ASAN_OPTIONS=detect_leaks=0: the driver keeps allocations for the whole
// process.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "HiddenContext.h"
#include "render/GL.h"
#include "render/ShaderLibrary.h"

using namespace EnumDefinitions;

namespace {

using Clock = std::chrono::steady_clock;


struct Sources {
    std::string vertex, fragment;
};

std::vector<Sources> AllSources() {
    std::vector<Sources> all;
    for (const auto& row : ShaderLibrary::Table()) {
        Sources s;
        s.vertex = HasFlag(row.flags, VERTEX_FROM_DISK) ? ReadShaderFile(ShaderLibrary::ShaderFilePath(row.name, true))
                                                        : ShaderLibrary::GenerateVertexStage(row.flags);
        s.fragment = HasFlag(row.flags, FRAGMENT_FROM_DISK)
                         ? ReadShaderFile(ShaderLibrary::ShaderFilePath(row.name, false))
                         : ShaderLibrary::GenerateFragmentStage(row.flags);
        all.push_back(std::move(s));
    }
    return all;
}

// What any program needs at the least: compile, link, status, free.
void BareCompileAndLink(const std::vector<Sources>& all) {
    std::vector<GLuint> programs;
    for (const Sources& s : all) {
        const GLuint program = glCreateProgram();
        const GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
        const char* v = s.vertex.c_str();
        const char* f = s.fragment.c_str();
        glShaderSource(vs, 1, &v, nullptr);
        glShaderSource(fs, 1, &f, nullptr);
        glCompileShader(vs);
        glCompileShader(fs);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        benchmark::DoNotOptimize(status);
        glDetachShader(program, vs);
        glDetachShader(program, fs);
        glDeleteShader(vs);
        glDeleteShader(fs);
        programs.push_back(program);
    }
    glFinish();
    for (GLuint p : programs) glDeleteProgram(p);
}

void BM_ShaderLibraryBuild(benchmark::State& state) {
    // Mesa would otherwise answer repeated compiles from its disk cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    HiddenContext gl(64, 64);
    if (!gl.ok) {
        state.SkipWithError(
            ("no GL 3.2 core context (" + gl.error + "); run under a display, e.g. xvfb-run -a").c_str());
        return;
    }
    const bool wasLogging = LoggingEnabled;
    LoggingEnabled = false;
    const std::vector<Sources> sources = AllSources();
    ShaderLibrary library;
    double libraryTotal = 0, driverTotal = 0;
    // The first build of a process pays the driver's one-time set-up: left
    // untimed, so neither side is charged for it.
    library.BuildShaders();
    glFinish();
    library.Release();
    BareCompileAndLink(sources);
    for (auto _ : state) {
        auto t0 = Clock::now();
        library.BuildShaders();
        glFinish();
        auto t1 = Clock::now();
        library.Release();

        BareCompileAndLink(sources);
        auto t2 = Clock::now();

        const double libraryTime = std::chrono::duration<double>(t1 - t0).count();
        libraryTotal += libraryTime;
        driverTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(libraryTime);
    }
    LoggingEnabled = wasLogging;
    const double n = static_cast<double>(state.iterations());
    state.counters["driver_ms"] = driverTotal / n * 1000.0;
    state.counters["library_ms"] = libraryTotal / n * 1000.0;
    state.counters["overhead"] = driverTotal > 0 ? libraryTotal / driverTotal : 0.0;
}
BENCHMARK(BM_ShaderLibraryBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
