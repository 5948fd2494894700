// The price of the widgets at 1280 x 720: one frame (update and render) of
// an open two-button dialog against one of an empty scene set up as the
// dialog's own and drawn through the same pipeline, timed alternately in
// one run. Also counts the texts rendered while timing: none changes, so
// none may be rendered. Needs a display (a virtual one will do).
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "scene/SceneManager.h"
#include "ui/DialogNotification.h"
#include "ui/UILabel.h"

namespace {

using Side = TimedSide;

void DialogFrameAgainstEmptyScene(benchmark::State& state) {
    BenchGameWindow window;
    if (!window.ok || TTF_Init() != 0) {
        state.SkipWithError("no GL window or fonts");
        return;
    }
    LocalStringDatabase::GetInstance()->Load();
    InputState::GetInstance()->mousePosition = glm::vec2(10.0f, 10.0f);
    {
        auto dialog = std::make_unique<DialogNotification>(GetLocalString("UNSAVED_PROGRESS"), true);
        dialog->Enter();
        SceneManager empty;
        empty.Init();
        empty.GetCamera3D()->orthographic = true;
        empty.SetFogEnabled(false);
        empty.dofOn = false;
        empty.displaceOn = false;
        empty.sort2DRoots = false;
        empty.clearColor = Color(0.0f, 0.0f, 0.0f, 0.0f);

        // Past the buttons' grow-in, and every texture made.
        double clock = 1000.0;
        for (int i = 0; i < 40; ++i) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            dialog->Update(1.0f / 60.0f);
            dialog->Draw();
            empty.Update(1.0f / 60.0f);
            empty.Render(false, false);
        }
        FinishGpu();

        const long rendersBefore = UILabel::RenderCount();
        const auto dialogFrame = [&] {
            dialog->Update(1.0f / 60.0f);
            dialog->Draw();
        };
        const auto emptyFrame = [&] {
            empty.Update(1.0f / 60.0f);
            empty.Render(false, false);
        };
        // Each side timed with the GPU work it leaves, each first in every
        // other frame, so neither inherits a warmer start. The process's CPU
        // time (every llvmpipe thread) says what the wall clock of a loaded
        // machine hides: how much more work the widgets make.
        Side withDialog, withoutDialog;
        long frame = 0;
        for (auto _ : state) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            if (frame++ % 2 == 0) {
                withDialog.Time(dialogFrame);
                state.PauseTiming();
                withoutDialog.Time(emptyFrame);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                withoutDialog.Time(emptyFrame);
                state.ResumeTiming();
                withDialog.Time(dialogFrame);
            }
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["dialog_ms"] = withDialog.wall / n * 1e3;
        state.counters["empty_ms"] = withoutDialog.wall / n * 1e3;
        state.counters["added_ms"] = (withDialog.wall - withoutDialog.wall) / n * 1e3;
        state.counters["added_cpu_ms"] = (withDialog.cpu - withoutDialog.cpu) / n * 1e3;
        state.counters["text_renders"] = static_cast<double>(UILabel::RenderCount() - rendersBefore);
    }
    TTF_Quit();
}

BENCHMARK(DialogFrameAgainstEmptyScene)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
