// What the home hub's own steps cost per frame: BetweenState::Update over
// the shipped home scene, the radio playing and all four lasers on, beside
// SceneManager::Update of that same scene alone, interleaved in one run.
// The aim: the hub adds at most a tenth to its scene's update.
// A control times the scene against itself the same way: on this machine
// the interleaving alone gives the first side a ratio above 1, so the hub's
// own share is its ratio over the control's.
// Run it in a Release build; on a shared machine compare the cpu_ratio.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <memory>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "states/BetweenState.h"
#include "ui/StateManager.h"

namespace {

const float kDt = 1.0f / 60.0f;
double g_hubClock = 1.0e9;

// sceneTwice: both sides update the scene alone (the control).
void RunHubSides(benchmark::State& state, bool sceneTwice) {
    BenchGameWindow window;
    if (!window.ok || !EnterRepositoryRoot() || TTF_Init() != 0) {
        state.SkipWithError("no GL window, content or fonts");
        return;
    }
    EnumDefinitions::Register();
    LoadInputBindings();
    LocalStringDatabase::GetInstance()->Load();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    ResourceManager::GetInstance()->ReadSections("res/sections.json");
    ResourceManager::GetInstance()->LoadSection("global", true);
    ResourceManager::GetInstance()->LoadSection("between", true);
    GameIO* io = GameIO::GetInstance();
    io->Erase();
    for (int slot = 0; slot < 4; ++slot) io->SetBool(HubStaging::LaserKey(slot), true, false);
    double& clock = g_hubClock;
    {
        StateManager manager;
        auto* hub = new BetweenState(1, "spiralFactory", false);
        manager.PushState(hub);
        hub->GetRadio()->used = true;
        hub->GetRadio()->state = HomeRadio::PLAYING;
        // Past the fade in and the lights coming up, the voice-over talking.
        for (int i = 0; i < 300; ++i) {
            clock += 1000.0 * kDt;
            Tweener::GetInstance()->Update(clock);
            manager.Update(kDt);
        }
        bool allOn = true;
        for (int slot = 0; slot < 4; ++slot) allOn = allOn && hub->GetLaser(slot) && hub->GetLaser(slot)->IsOn();
        if (!hub->IsActive() || !allOn) {
            state.SkipWithError("the hub did not come up with its four lasers");
            manager.Clear();
            TTF_Quit();
            return;
        }
        SceneManager* scene = hub->GetScene();
        const auto hubFrame = [&] {
            if (sceneTwice)
                scene->Update(kDt);
            else
                hub->Update(kDt);
        };
        const auto sceneFrame = [&] { scene->Update(kDt); };
        // Each side first in every other frame, so neither inherits a
        // warmer start.
        TimedSide withHub, sceneAlone;
        long frame = 0;
        for (auto _ : state) {
            clock += 1000.0 * kDt;
            Tweener::GetInstance()->Update(clock);
            if (frame++ % 2 == 0) {
                withHub.Time(hubFrame);
                state.PauseTiming();
                sceneAlone.Time(sceneFrame);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                sceneAlone.Time(sceneFrame);
                state.ResumeTiming();
                withHub.Time(hubFrame);
            }
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["hub_ms"] = withHub.wall / n * 1e3;
        state.counters["scene_ms"] = sceneAlone.wall / n * 1e3;
        state.counters["ratio"] = withHub.wall / sceneAlone.wall;
        state.counters["cpu_ratio"] = withHub.cpu / sceneAlone.cpu;
        manager.Clear();
    }
    io->Erase();
    ResourceManager::GetInstance()->Release();
    TTF_Quit();
}

void HubUpdateAgainstItsSceneAlone(benchmark::State& state) { RunHubSides(state, false); }
void HubSceneAgainstItselfControl(benchmark::State& state) { RunHubSides(state, true); }

BENCHMARK(HubUpdateAgainstItsSceneAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(HubSceneAgainstItselfControl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
