// What the ending film costs on top of its scenes, in the game's window
// with the shipped content.
//
// EndingLoadSectionAgainstBareReaders: a crossfaded LoadSection of the
// shipped Reels.json (parse, keys, camera path, objects, lights, emitters,
// the crossfade's start) beside RapidJSON's parse of the same text and the
// three bare scene readers over it, their objects then deleted, interleaved
// in one run. The aim: within 1.5 times ("ratio").
//
// EndingCrossfadingFrameAgainstPlainFrame: a frame of the film while Reels
// crossfades in over Drift (the state's update: the blend of every value,
// light, emitter and root, the evolving image, the camera; then its draw)
// beside a plain frame of the same scene (the scene's update and draw
// alone), interleaved. The aim: within 1.2 times.
//
// Run it in a Release build; on a shared machine compare the cpu_ratio.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "RepositoryRoot.h"
#include "SceneReading.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/Tweener.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "states/EndingState.h"
#include "ui/StateManager.h"

namespace {

const float kDt = 1.0f / 60.0f;
double g_clock = 2.0e9;

bool Prepare(benchmark::State& state, const BenchGameWindow& window) {
    if (!window.ok || !EnterRepositoryRoot() || TTF_Init() != 0) {
        state.SkipWithError("no GL window, content or fonts");
        return false;
    }
    EnumDefinitions::Register();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    ResourceManager::GetInstance()->ReadSections("res/sections.json");
    ResourceManager::GetInstance()->LoadSection("global", true);
    ResourceManager::GetInstance()->LoadSection("spiralFactory", true);
    return true;
}

void Advance(StateManager& manager, int frames) {
    for (int i = 0; i < frames; ++i) {
        g_clock += 1000.0 * kDt;
        Tweener::GetInstance()->Update(g_clock);
        manager.Update(kDt);
    }
}

void EndingLoadSectionAgainstBareReaders(benchmark::State& state) {
    BenchGameWindow window;
    if (!Prepare(state, window)) return;
    {
        StateManager manager;
        auto* ending = new EndingState();
        manager.PushState(ending);
        Advance(manager, 2);
        const std::string text = ReadDataFile("res/json/ending/Reels.json");
        const auto bare = [&] { ReadAndDropScene(text); };
        const auto load = [&] { ending->LoadSection(1, true); };
        // Between loads the engine runs on past the crossfade's ten
        // seconds, as the film would: the crossfade completes, its flash
        // ends, and the scene drops what the crossfade leaves, so every load
        // meets the same scene and the same engine.
        const auto settle = [&] {
            g_clock += 11000.0;
            Tweener::GetInstance()->Update(g_clock);
            ending->GetScene()->Update(kDt);
        };
        // Warm: the models and textures are uploaded once.
        load();
        settle();
        bare();
        TimedSide withState, readersAlone;
        long n = 0;
        for (auto _ : state) {
            if (n++ % 2 == 0) {
                withState.Time(load);
                state.PauseTiming();
                settle();
                readersAlone.Time(bare);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                readersAlone.Time(bare);
                state.ResumeTiming();
                withState.Time(load);
                state.PauseTiming();
                settle();
                state.ResumeTiming();
            }
        }
        if (ending->GetSectionIndex() != 1 || ending->IsFinishing() || ending->GetNewRoots().size() != 5u)
            state.SkipWithError("the loads did not build Reels crossfaded in");
        const double count = static_cast<double>(state.iterations());
        state.counters["load_ms"] = withState.wall / count * 1e3;
        state.counters["bare_ms"] = readersAlone.wall / count * 1e3;
        state.counters["ratio"] = withState.wall / readersAlone.wall;
        state.counters["cpu_ratio"] = withState.cpu / readersAlone.cpu;
        manager.Clear();
    }
    ResourceManager::GetInstance()->Release();
    TTF_Quit();
}

void EndingCrossfadingFrameAgainstPlainFrame(benchmark::State& state) {
    BenchGameWindow window;
    if (!Prepare(state, window)) return;
    {
        StateManager manager;
        auto* ending = new EndingState();
        manager.PushState(ending);
        // Drift (2 s held, 7 s of path), then halfway into the crossfade.
        for (int i = 0; i < 60 * 12 && !ending->IsCrossfadeActive(); ++i) Advance(manager, 1);
        Advance(manager, 60 * 5);
        if (!ending->IsCrossfadeActive()) {
            state.SkipWithError("the film did not come to its first crossfade");
            manager.Clear();
            TTF_Quit();
            return;
        }
        SceneManager* scene = ending->GetScene();
        // The engine stands still from here, so the crossfade stays where it
        // is; the state's own frames step its clock by a sliver only.
        const float step = kDt / 100.0f;
        const auto crossfading = [&] {
            ending->Update(step);
            ending->Draw();
        };
        const auto plain = [&] {
            scene->Update(step);
            ending->Draw();
        };
        crossfading();
        plain();
        TimedSide withState, sceneAlone;
        long n = 0;
        for (auto _ : state) {
            if (n++ % 2 == 0) {
                withState.Time(crossfading);
                state.PauseTiming();
                sceneAlone.Time(plain);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                sceneAlone.Time(plain);
                state.ResumeTiming();
                withState.Time(crossfading);
            }
        }
        if (!ending->IsCrossfadeActive()) state.SkipWithError("the crossfade ended while timed");
        const double count = static_cast<double>(state.iterations());
        state.counters["crossfade_ms"] = withState.wall / count * 1e3;
        state.counters["plain_ms"] = sceneAlone.wall / count * 1e3;
        state.counters["ratio"] = withState.wall / sceneAlone.wall;
        state.counters["cpu_ratio"] = withState.cpu / sceneAlone.cpu;
        manager.Clear();
    }
    ResourceManager::GetInstance()->Release();
    TTF_Quit();
}

BENCHMARK(EndingLoadSectionAgainstBareReaders)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(EndingCrossfadingFrameAgainstPlainFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
