// The launch to the first swapped frame beside the bare start, in one run and
// one process: each iteration times the bare start (SDL video, a 1280 x 720
// window, a 3.2 core context, one swap), then the game's own start-up
// functions (Initialize, one swap) after a first, untimed start has warmed
// the driver's disk caches. Process exec and the dynamic loader are in
// neither figure.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RepositoryRoot.h"
#include "app/AppGlobals.h"
#include "app/Frame.h"
#include "app/Startup.h"
#include "render/GL.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// False when no context could be made.
bool BareStart(double& seconds) {
    const auto start = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const bool ok = context != nullptr;
    if (ok) {
        glewExperimental = GL_TRUE;
        glewInit();
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
        seconds = Seconds(start);
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return ok;
}

bool GameStart(double& seconds) {
    const auto start = Clock::now();
    const bool ok = Initialize() == 0;
    if (ok) {
        GL::Clear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(AppWindow);
        glFinish();
        seconds = Seconds(start);
    }
    Shutdown();
    Mix_CloseAudio();
    TTF_Quit();
    return ok;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("repository root not found");
        return;
    }
    // A directory of its own, so the save and settings it reads are the
    // benchmark's, with the repository's content linked in.
    const fs::path repository = fs::current_path();
    const fs::path work = fs::temp_directory_path() / ("harrowtone_launch_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::create_directory_symlink(repository / "res", work / "res");
    fs::current_path(work);
    const bool wasLogging = LoggingEnabled;
    LoggingEnabled = false;

    double bareTotal = 0, gameTotal = 0, bare = 0, game = 0;
    // The first start of a process pays the driver's one-time set-up and
    // fills Mesa's shader cache: untimed.
    // SDL_CreateRenderer now and then finds no render driver when SDL is
    // started again in one process; such a start is tried again, counted.
    int failedStarts = 0;
    auto retried = [&failedStarts](auto start, double& seconds) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (start(seconds)) return true;
            ++failedStarts;
        }
        return false;
    };
    bool ok = retried(BareStart, bare) && retried(GameStart, game);
    for (auto _ : state) {
        if (!ok) break;
        ok = retried(BareStart, bare) && retried(GameStart, game);
        bareTotal += bare;
        gameTotal += game;
        state.SetIterationTime(game);
    }
    LoggingEnabled = wasLogging;
    fs::current_path(repository);
    fs::remove_all(work);
    if (!ok) {
        state.SkipWithError((std::string("a start failed (") + SDL_GetError() + "); run under a display, e.g. xvfb-run -a").c_str());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareTotal / n * 1000.0;
    state.counters["launch_ms"] = gameTotal / n * 1000.0;
    state.counters["failed_starts"] = failedStarts;
    state.counters["launch_x_bare"] = bareTotal > 0 ? gameTotal / bareTotal : 0.0;
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
