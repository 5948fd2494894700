// How long a player waits for the title screen. One run times, in order:
// - the bare start: SDL_Init, a 1280 x 720 window with a 3.2 core context
//   and one swapped frame, then everything torn down again;
// - the game's own start-up (SDL, mixer, fonts, window, framebuffers,
//   strings, bindings, save store, the shader library, the audio manager,
//   the "global" section) up to the first swapped frame of the main menu;
// - within that, the menu's own share: from its construction to the end of
//   its first frame.
// The game runs in a directory of its own that links the repository's
// res/, so the files it writes at shutdown land there. Needs a display (a
// virtual one will do).
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GameDirectory.h"
#include "app/AppGlobals.h"
#include "game/Frame.h"
#include "ui/StateManager.h"
#include "game/Startup.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "menus/MainMenuState.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

bool BareStart() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const bool ok = context != nullptr;
    if (ok) SDL_GL_SwapWindow(window);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return ok;
}

void BM_MenuStart(benchmark::State& state) {
    GameDirectory directory("menu_bench");
    if (!directory.ok) {
        state.SkipWithError("The repository's res/ was not found.");
        return;
    }
    LoggingEnabled = false;
    double bare = 0.0, game = 0.0, menu = 0.0, built = 0.0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        if (!BareStart()) {
            state.SkipWithError("No window or GL context.");
            return;
        }
        bare += Seconds(bareStart);

        WindowWidth = 1280;
        WindowHeight = 720;
        AppRunning = true;
        const auto gameStart = Clock::now();
        if (Initialize() != 0) {
            fprintf(stderr, "start failed at iteration %d: %s\n", static_cast<int>(state.iterations()), SDL_GetError());
            state.SkipWithError("The game did not start.");
            return;
        }
        AudioManager::GetInstance()->Initialize();
        // Shutdown forgot the sections; a real start reads them first.
        ResourceManager::GetInstance()->ReadSections("res/sections.json");
        ResourceManager::GetInstance()->LoadSection("global", true);
        const auto menuStart = Clock::now();
        auto* menuState = new MainMenuState(false);
        built += Seconds(menuStart);
        AppStateManager.ChangeState(menuState);
        LastTicks = static_cast<double>(SDL_GetTicks());
        Frame();
        glFinish();
        menu += Seconds(menuStart);
        game += Seconds(gameStart);
        Shutdown();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_start_ms"] = bare / n * 1000.0;
    state.counters["game_to_menu_ms"] = game / n * 1000.0;
    state.counters["menu_share_ms"] = menu / n * 1000.0;
    state.counters["menu_built_ms"] = built / n * 1000.0;
}
BENCHMARK(BM_MenuStart)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
