// The price of the post-processing chain and of colour picking at 1280 x
// 720, each against the least the same work could cost:
// - the chain as Render runs it after the layers (glow layer, depth of
//   field, FXAA, the post-processing passes, the composite into the window)
//   over a picture with edges at every angle, once with the settings a
//   scene has after Init ("default") and once with each shipped state's own,
//   against plain full-screen copies: "chain_in_copies" is its price in
//   copies, "passes" the full-screen passes the chain drew one by one
//   before it was planned;
// - the whole picking step over 500 pickable entities against a picking
//   pass that draws them but reads nothing back.
// Each iteration times both and reports their ratio. Needs a display (a
// virtual one will do).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "app/AppGlobals.h"
#include "app/InputState.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntities = 500;
constexpr int kCopies = 8;
const glm::mat4 kIdentity(1.0f);

// The settings the shipped states give their scenes (rooms and the tape
// world keep those after Init); the same table as the chain's GL test.
struct Look {
    const char* name;
    std::function<void(SceneManager&)> set;
};

void TitleLook(SceneManager& s) {
    s.dofOn = false;
    s.displacementTexture = ResourceManager::GetInstance()->GetTexture("menu_displace", true);
    s.noiseOn = true;
    s.noiseAlpha = 0.025f;
    s.displacementMagnitude = glm::vec2(24.0f, 19.0f);
    s.displacementOffset = glm::vec2(0.13f, 0.37f);
}

const Look kLooks[] = {
    {"title", TitleLook},
    {"splash",
     [](SceneManager& s) {
         s.dofOn = s.displaceOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.035f;
         s.chromaMagnitude = -3.0f;
     }},
    {"credits",
     [](SceneManager& s) {
         s.dofOn = s.scanlinesOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.035f;
         s.displacementTexture = ResourceManager::GetInstance()->GetTexture("credits_displace", true);
         s.displacementMagnitude = glm::vec2(12.0f);
     }},
    {"pause_backdrop",
     [](SceneManager& s) {
         s.dofOn = false;
         s.displacementTexture = ResourceManager::GetInstance()->GetTexture("pause_displace", true);
         s.chromaMagnitude = 8.0f;
         s.noiseOn = true;
         s.noiseAlpha = 0.1f;
         s.colorBalanceContrast = 1.033f;
         s.colorBalanceSaturation = 1.917f;
         s.colorBalanceBrightness = 1.25f;
         s.displacementMagnitude = glm::vec2(32.9f, 16.2f);
     }},
    {"exterior",
     [](SceneManager& s) {
         s.scanlinesOn = s.displaceOn = false;
         s.noiseOn = true;
         s.noiseAlpha = 0.025f;
         s.dofBlurAmount = 0.0025f;
     }},
    {"room", [](SceneManager&) {}},
    {"tape_world", [](SceneManager&) {}},
    {"test_state", [](SceneManager& s) { s.displaceOn = s.scanlinesOn = false; }},
};

// The full-screen passes the chain drew one by one for these settings,
// the composite included (the grain's two blended layers count as two).
int PassesOneByOne(const SceneManager& s) {
    return 1 + (s.dofOn ? 1 : 0) + (s.chromaOn ? 1 : 0) + (s.noiseOn ? 2 : 0) + (s.displaceOn ? 1 : 0) +
           (s.scanlinesOn ? 1 : 0) + (s.colorBalanceOn ? 1 : 0) + 1;
}

class PostProcessBench {
public:
    PostProcessBench() {
        window = std::make_unique<BenchGameWindow>();
        if (!window->ok) return;
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->pickingOn = false;
        scene->clearColor = Color(0.3f, 0.4f, 0.5f, 1.0f);
        cube = MakeFacetedBenchCube();
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, -40), glm::vec3(0, 0, 0));
        for (int i = 0; i < 60; ++i) {
            auto* entity = new Entity3D();
            entity->SetModel(cube.get());
            entity->SetPosition(static_cast<float>(i % 10) * 5.0f - 22.5f, static_cast<float>(i / 10) * 5.0f - 12.5f,
                                static_cast<float>((i * 7) % 11) * 3.0f);
            entity->SetRotation(0.3f * static_cast<float>(i), 0.7f * static_cast<float>(i), 0.0f);
            entity->SetScale(3.0f, 3.0f, 3.0f);
            entity->material.unlit = true;
            entity->material.color = Color(static_cast<float>(i % 3) * 0.5f, static_cast<float>(i % 5) * 0.25f,
                                           static_cast<float>(i % 7) / 6.0f, 1.0f);
            entity->UpdateMatrix();
            scene->AddEntity3D(entity);
        }
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
        scene->Render(false, true);
        picture = std::make_unique<Framebuffer>();
        picture->Create(WindowWidth, WindowHeight, true, false);
        Blit(FramebufferA, picture.get());
        ok = true;
    }
    ~PostProcessBench() {
        picture.reset();
        scene.reset();
        cube.reset();
        window.reset();
    }

    static void Blit(const Framebuffer* from, const Framebuffer* to) {
        GL::BindFramebuffer(GL_READ_FRAMEBUFFER, from->name);
        GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->name);
        glBlitFramebuffer(0, 0, WindowWidth, WindowHeight, 0, 0, WindowWidth, WindowHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The picture back in FramebufferA, as the 3D layer leaves it.
    void Restore() {
        Blit(picture.get(), FramebufferA);
        FinishGpu();
    }

    // The chain as Render runs it after the layers, over FramebufferA.
    void Chain() {
        scene->RenderGlowBlur();
        scene->BeginFrameChain(true);
        scene->currentFramebuffer = FramebufferA;
        GL::Viewport(WindowWidth, WindowHeight);
        scene->ApplySpreadEffects();
        scene->ApplyFXAA();
        scene->PostProcess();
        scene->EndFrameChain(true);
    }

    // Plain copies round the ring, the last into the window.
    void Copies(int count) {
        Shader* copy = ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit");
        Framebuffer* from = FramebufferA;
        for (int i = 0; i < count; ++i) {
            Framebuffer* to = SceneManager::NextFramebuffer(from);
            GL::BindFramebuffer(GL_FRAMEBUFFER, i + 1 == count ? 0 : to->name);
            scene->DrawFullScreenPass(&from->colorTexture, copy, false, 10.0f, false, false, kIdentity, kIdentity);
            from = to;
        }
    }

    void Run(benchmark::State& state) {
        const int passes = PassesOneByOne(*scene);
        double chain = 0.0, copies = 0.0;
        for (auto _ : state) {
            state.PauseTiming();
            Restore();
            state.ResumeTiming();
            auto start = Clock::now();
            Chain();
            FinishGpu();
            chain += SecondsSince(start);
            state.PauseTiming();
            start = Clock::now();
            Copies(kCopies);
            FinishGpu();
            copies += SecondsSince(start);
            state.ResumeTiming();
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["chain_ms"] = chain / n * 1e3;
        state.counters["copies_ms"] = copies / n * 1e3;
        state.counters["chain_in_copies"] = chain / (copies / kCopies);
        state.counters["passes"] = passes;
        state.counters["copies_of_passes_ms"] = copies / n * 1e3 / kCopies * passes;
    }

    bool ok = false;
    std::unique_ptr<BenchGameWindow> window;
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<ModelData> cube;
    std::unique_ptr<Framebuffer> picture;
};

void BM_DefaultChainAgainstPlainCopies(benchmark::State& state) {
    PostProcessBench bench;
    if (!bench.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    bench.Run(state);
}
BENCHMARK(BM_DefaultChainAgainstPlainCopies)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_StateChainAgainstPlainCopies(benchmark::State& state, const Look& look) {
    PostProcessBench bench;
    if (!bench.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    look.set(*bench.scene);
    bench.Run(state);
}

const bool kRegistered = [] {
    for (const Look& look : kLooks)
        benchmark::RegisterBenchmark((std::string("BM_StateChainAgainstPlainCopies/") + look.name).c_str(),
                                     BM_StateChainAgainstPlainCopies, look)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    return true;
}();

class PickingBench : public benchmark::Fixture {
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

    void AddPickables() {
        cube = MakeFacetedBenchCube();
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

BENCHMARK_F(PickingBench, PickingStepAgainstDrawingOnly)(benchmark::State& state) {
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
