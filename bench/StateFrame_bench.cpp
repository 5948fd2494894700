// The steady frame of each start state of the START_STATE table at 1280 x
// 720, beside the same frame with its scene's post-processing off (every
// pass's switch off; FXAA and the composite stay, no setting removes them),
// frames alternating in one run. The game starts in-process as from the
// settings (START_STATE, START_FACTORY squarefactory, START_TAPE forest),
// runs until the state it leads to has been on top for a while, then times
// whole frames (update, draw, swap, GL finished). Counters: the median
// frame with post-processing ("frame_ms"), without ("plain_ms"), their
// ratio, and "shown" 1 when the measured state was the one the start leads
// to. A state whose start never reaches it is reported as an error.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "GameDirectory.h"
#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/SettingsIO.h"
#include "audio/AudioManager.h"
#include "game/Frame.h"
#include "game/Startup.h"
#include "menus/CreditsState.h"
#include "menus/MainMenuState.h"
#include "menus/SplashState.h"
#include "menus/TestState.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "states/RoomNavigationState.h"
#include "states/TapeWorldState.h"
#include "ui/LoadingState.h"
#include "ui/StateManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kReachSeconds = 60.0;
constexpr int kSettleFrames = 45;
constexpr int kRounds = 30;

// The start states and the name of the state each one leads to: a state is
// named for what it shows, so the exterior and the plateau are not named
// after their classes.
struct Start {
    const char* setting;
    const char* shown;
};
const Start kStarts[] = {
    {"SplashState", "SplashState"},
    {"MainMenuState", "MainMenuState"},
    {"CreditsState", "CreditsState"},
    {"TestState", "TestState"},
    {"LoadingState", "LoadingState"},
    {"FactoryState", "FACTORY_STATE"},
    {"RoomNavigationState", "RoomNavigationState"},
    {"TapeWorldState", "TapeWorldState"},
    {"FirstPersonState", "plateau"},
};

SceneManager* SceneOf(State* state) {
    if (auto* s = dynamic_cast<SplashState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<MainMenuState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<CreditsState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<TestState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<LoadingState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<FactoryState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<RoomNavigationState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<TapeWorldState*>(state)) return s->GetScene();
    if (auto* s = dynamic_cast<FirstPersonState*>(state)) return s->GetScene();
    return nullptr;
}

// The switches of the post-processing passes, saved to be put back.
struct Switches {
    bool dof, chroma, noise, displace, scanlines, balance, kaleidoscope;
    static Switches Of(const SceneManager& s) {
        return {s.dofOn, s.chromaOn, s.noiseOn, s.displaceOn, s.scanlinesOn, s.colorBalanceOn, s.kaleidoscopeOn};
    }
    void To(SceneManager& s) const {
        s.dofOn = dof;
        s.chromaOn = chroma;
        s.noiseOn = noise;
        s.displaceOn = displace;
        s.scanlinesOn = scanlines;
        s.colorBalanceOn = balance;
        s.kaleidoscopeOn = kaleidoscope;
    }
};

double TimedFrame() {
    const auto start = Clock::now();
    Frame();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StateFrameAgainstPlainFrame(benchmark::State& state, const Start& start) {
    GameDirectory directory(std::string("frame_bench_") + start.setting);
    if (!directory.ok) {
        state.SkipWithError("The repository's res/ was not found.");
        return;
    }
    LoggingEnabled = false;
    WindowWidth = 1280;
    WindowHeight = 720;
    AppRunning = true;
    if (Initialize() != 0) {
        state.SkipWithError("The game did not start.");
        return;
    }
    AudioManager::GetInstance()->Initialize();
    SettingsIO* settings = SettingsIO::GetInstance();
    settings->SetString("START_STATE", start.setting, false);
    settings->SetString("START_FACTORY", "squarefactory", false);
    settings->SetString("START_TAPE", "forest", false);
    ResourceManager::GetInstance()->ReadSections("res/sections.json");
    delete StartCallback;
    StartCallback = new Callback(OnStartSectionLoaded);
    const std::string section = StartSectionFor(start.setting);
    if (!section.empty()) ResourceManager::GetInstance()->LoadSection(section, true);
    AppStateManager.ChangeState(BuildFirstState(start.setting));
    LastTicks = static_cast<double>(SDL_GetTicks());

    // Until the state the start leads to is on top, then a while more.
    const auto reachStart = Clock::now();
    int onTop = 0;
    while (onTop < kSettleFrames &&
           std::chrono::duration<double>(Clock::now() - reachStart).count() < kReachSeconds) {
        Frame();
        State* top = AppStateManager.GetTop();
        onTop = top && top->GetName() == start.shown && SceneOf(top) ? onTop + 1 : 0;
        // The splash moves on by itself: it is timed from its first frames.
        if (onTop > 0 && std::string(start.shown) == "SplashState") onTop = kSettleFrames;
    }
    State* top = AppStateManager.GetTop();
    SceneManager* scene = top ? SceneOf(top) : nullptr;
    if (!scene || top->GetName() != start.shown) {
        Shutdown();
        state.SkipWithError((std::string("The start never showed ") + start.shown + ".").c_str());
        return;
    }

    std::vector<double> with, without;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            top = AppStateManager.GetTop();
            scene = top ? SceneOf(top) : nullptr;
            if (!scene) break;
            with.push_back(TimedFrame());
            const Switches saved = Switches::Of(*scene);
            Switches{false, false, false, false, false, false, false}.To(*scene);
            without.push_back(TimedFrame());
            // The frame may have replaced the state and its scene.
            if (AppStateManager.GetTop() == top && SceneOf(top) == scene) saved.To(*scene);
        }
    }
    top = AppStateManager.GetTop();
    const bool stillShown = top && top->GetName() == start.shown;
    Shutdown();

    const double frame = Median(with), plain = Median(without);
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0.0 ? frame / plain : 0.0;
    state.counters["shown"] = stillShown ? 1.0 : 0.0;
}

const bool kRegistered = [] {
    for (const Start& start : kStarts)
        benchmark::RegisterBenchmark((std::string("BM_StateFrameAgainstPlainFrame/") + start.setting).c_str(),
                                     BM_StateFrameAgainstPlainFrame, start)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
