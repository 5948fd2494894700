// The price of the post-processing chain and of colour picking at 1280 x
// 720, each against the least the same work could cost:
// - the default chain after Init (glow layer, depth of field at blur 0,
//   FXAA, chroma, displacement, scan lines, colour balance, composite)
//   against as many bare full-screen copies;
// - the whole picking step over 500 pickable entities against a picking
//   pass that draws them but reads nothing back.
// Each iteration times both and reports their ratio. Needs a display (a
// virtual one will do).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "app/AppGlobals.h"
#include "app/InputState.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntities = 500;
constexpr int kChainPasses = 8;
const glm::mat4 kIdentity(1.0f);


class PostProcessBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        window = std::make_unique<BenchGameWindow>();
        ok = window->ok;
        if (!ok) return;
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->clearColor = Color(0.3f, 0.4f, 0.5f, 1.0f);
    }
    void TearDown(const benchmark::State&) override {
        scene.reset();
        cube.reset();
        window.reset();
    }

    // The chain as Render runs it over a picture already in FramebufferA.
    void Chain() {
        scene->RenderGlowBlur();
        scene->currentFramebuffer = FramebufferA;
        GL::Viewport(WindowWidth, WindowHeight);
        scene->ApplyDepthOfField();
        scene->ApplyFXAA();
        scene->PostProcess();
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        scene->DrawFullScreenPass(&scene->currentFramebuffer->colorTexture,
                                  ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit"), false, 10.0f, false, false,
                                  kIdentity, kIdentity);
    }

    // As many plain copies round the ring, the last into the window.
    void Copies() {
        Shader* copy = ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit");
        Framebuffer* from = FramebufferA;
        for (int i = 0; i < kChainPasses; ++i) {
            Framebuffer* to = SceneManager::NextFramebuffer(from);
            GL::BindFramebuffer(GL_FRAMEBUFFER, i + 1 == kChainPasses ? 0 : to->name);
            scene->DrawFullScreenPass(&from->colorTexture, copy, false, 10.0f, false, false, kIdentity, kIdentity);
            from = to;
        }
    }

    void AddPickables() {
        cube = MakeBenchCube();
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, -40), glm::vec3(0, 0, 0));
        for (int i = 0; i < kEntities; ++i) {
            auto* entity = new Entity3D();
            entity->SetModel(cube.get());
            entity->SetPosition(static_cast<float>(i % 25) * 2.0f - 24.0f, static_cast<float>(i / 25) * 2.0f - 19.0f,
                                0.0f);
            entity->SetPickable(true);
            entity->UpdateMatrix();
            scene->AddEntity3D(entity);
        }
        InputState::GetInstance()->mousePosition = glm::vec2(640.0f, 360.0f);
    }

    // The drawing of the picking pass without its read-back.
    void DrawPickingOnly() {
        GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        GL::BindFramebuffer(GL_FRAMEBUFFER, PickingFramebuffer->name);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GL::Viewport(WindowWidth, WindowHeight);
        scene->camera3D.UpdateProjection(WindowWidth, WindowHeight);
        scene->camera3D.UpdateView();
        scene->viewMatrix = scene->camera3D.GetViewMatrix();
        scene->projectionMatrix = scene->camera3D.GetProjectionMatrix();
        for (Entity3D* entity : scene->entities3D) entity->Draw(1, nullptr);
    }

    void PickingStep() {
        const GLuint write = scene->pickingBuffers[static_cast<size_t>(scene->pickingBufferIndex)];
        const GLuint read = scene->pickingBuffers[static_cast<size_t>((scene->pickingBufferIndex + 3) % 4)];
        scene->pickedColors = scene->RenderPicking(nullptr, false, write, read);
        scene->pickingBufferIndex = (scene->pickingBufferIndex + 1) % 4;
    }

    bool ok = false;
    std::unique_ptr<BenchGameWindow> window;
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<ModelData> cube;
};

BENCHMARK_F(PostProcessBench, DefaultChainAgainstPlainCopies)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window");
        return;
    }
    scene->Update(1.0f / 60.0f);
    scene->Render(false, true);  // first-use textures and targets
    double chain = 0.0, copies = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        Chain();
        FinishGpu();
        chain += SecondsSince(start);
        state.PauseTiming();
        start = Clock::now();
        Copies();
        FinishGpu();
        copies += SecondsSince(start);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["chain_ms"] = chain / n * 1e3;
    state.counters["copies_ms"] = copies / n * 1e3;
    state.counters["ratio"] = chain / copies;
}

BENCHMARK_F(PostProcessBench, PickingStepAgainstDrawingOnly)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window");
        return;
    }
    AddPickables();
    scene->Update(1.0f / 60.0f);
    scene->Render(false, true);
    double step = 0.0, drawing = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        PickingStep();
        FinishGpu();
        step += SecondsSince(start);
        state.PauseTiming();
        start = Clock::now();
        DrawPickingOnly();
        FinishGpu();
        drawing += SecondsSince(start);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = step / n * 1e3;
    state.counters["drawing_ms"] = drawing / n * 1e3;
    state.counters["ratio"] = step / drawing;
    state.counters["picked"] = static_cast<double>(scene->pickedColors.size());
}

}  // namespace
