// The price of the cursor, the prompts and the subtitles at 1280 x 720: one
// frame (update and render) of a lit scene holding the gamepad cursor (its
// assist reading the scene's half-size copy, switched on), an open in-world
// prompt and two shown subtitles, against one of the same scene without
// them, timed alternately in one run. Also counts the texts rendered while
// timing: none changes, so none may be rendered. Needs a display (a virtual
// one will do).
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "ui/GamepadCursor.h"
#include "ui/Subtitle.h"
#include "world/InWorldInstruction.h"

namespace {

using Side = TimedSide;

// A room-sized view: a dozen lit cubes before the camera, the default
// post-processing chain.
std::unique_ptr<SceneManager> MakeScene(ModelData* cube) {
    auto scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->clearColor = Color(0.06f, 0.06f, 0.06f, 1.0f);
    scene->camera3D.Set(1.0f, glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(0.0f, 0.0f, 20.0f));
    auto* ambient = new AmbientLight();
    ambient->intensity = 0.4f;
    scene->AddAmbientLight(ambient);
    auto* sun = new DirectionalLight();
    sun->direction = glm::vec3(0.3f, 0.6f, -0.7f);
    scene->AddDirectionalLight(sun);
    for (int i = 0; i < 12; ++i) {
        auto* block = new Entity3D();
        block->SetModel(cube);
        block->SetPosition(-11.0f + 2.0f * i, (i % 3) * 2.0f - 2.0f, 20.0f);
        block->SetScale(1.5f, 1.5f, 1.5f);
        scene->AddEntity3D(block);
    }
    return scene;
}

void PromptsFrameAgainstTheSameSceneWithoutThem(benchmark::State& state) {
    BenchGameWindow window;
    if (!window.ok || TTF_Init() != 0) {
        state.SkipWithError("no GL window or fonts");
        return;
    }
    LocalStringDatabase::GetInstance()->Load();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    ResourceManager::GetInstance()->ReadSections("res/sections.json");
    ResourceManager::GetInstance()->LoadSection("global", true);
    InputState* input = InputState::GetInstance();
    input->inputMode = input->previousInputMode = 2;  // the controller: the cursor shows
    {
        std::unique_ptr<ModelData> cube = MakeFacetedBenchCube();
        std::unique_ptr<SceneManager> with = MakeScene(cube.get());
        std::unique_ptr<SceneManager> without = MakeScene(cube.get());

        auto* cursor = new GamepadCursor();
        cursor->Hide(0.0f, 0.0f);
        cursor->Show(0.0f, 0.5f);
        with->AddEntity2D(cursor);
        // The assist reads the copy only while the scene makes it.
        with->halfCopyOn = true;
        auto* prompt = new InWorldInstruction(7);
        prompt->SetPosition(0.0f, -9.0f, 20.0f);
        prompt->Open(false);
        with->AddEntity3D(prompt);
        for (int i = 0; i < 2; ++i) {
            auto* line = new Subtitle(i + 1, GetLocalString(i ? "VO_S1_02" : "VO_S1_01"), "center");
            line->SetPosition(0.0f, 160.0f + 40.0f * i);
            line->Show();
            with->AddEntity2D(line);
        }

        // Past every fade, the ring drawn and the copy made.
        double clock = 5.0e10;
        for (int i = 0; i < 180; ++i) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            with->Update(1.0f / 60.0f);
            with->Render(false, true);
            without->Update(1.0f / 60.0f);
            without->Render(false, true);
        }
        FinishGpu();

        const long textsBefore = Texture2D::TextRenderCount();
        const auto withFrame = [&] {
            with->Update(1.0f / 60.0f);
            with->Render(false, true);
        };
        const auto withoutFrame = [&] {
            without->Update(1.0f / 60.0f);
            without->Render(false, true);
        };
        // Each side timed with the GPU work it leaves, each first in every
        // other frame, so neither inherits a warmer start.
        Side withPrompts, withoutPrompts;
        long frame = 0;
        for (auto _ : state) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            if (frame++ % 2 == 0) {
                withPrompts.Time(withFrame);
                state.PauseTiming();
                withoutPrompts.Time(withoutFrame);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                withoutPrompts.Time(withoutFrame);
                state.ResumeTiming();
                withPrompts.Time(withFrame);
            }
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["with_ms"] = withPrompts.wall / n * 1e3;
        state.counters["without_ms"] = withoutPrompts.wall / n * 1e3;
        state.counters["ratio"] = withoutPrompts.wall > 0.0 ? withPrompts.wall / withoutPrompts.wall : 0.0;
        state.counters["added_cpu_ms"] = (withPrompts.cpu - withoutPrompts.cpu) / n * 1e3;
        const long textRenders = Texture2D::TextRenderCount() - textsBefore;
        state.counters["text_renders"] = static_cast<double>(textRenders);
        if (textRenders != 0) state.SkipWithError("texts were rendered while timing");
    }
    input->inputMode = input->previousInputMode = 0;
    TTF_Quit();
}

BENCHMARK(PromptsFrameAgainstTheSameSceneWithoutThem)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
