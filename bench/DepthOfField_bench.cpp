// The price of the depth of field at 1280 x 720, against plain full-screen
// copies timed in the same run: the full pass (Bokeh.fs at full size, as
// the scene draws it) and the half-size one (HalfSizeBokeh), each over the
// same 3D picture with its depth, reported in copies ("full_in_copies",
// "half_in_copies"). The pictures: each factory exterior in its free view,
// with the depth of field its state gives it, and sixty cubes with hard
// edges at every angle, fully blurred with the factory's settings (the
// half-size pass's worst case: a hard edge under a small disc is gathered
// at full size). "psnr_db" and "outliers_pct" tell how far the half-size
// picture is from the full one over each. Timed by the wall clock: the GL
// draws on llvmpipe's threads. Needs a display (a virtual one will do); in
// a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "FactoryContent.h"
#include "GameDirectory.h"
#include "app/AppGlobals.h"
#include "app/Tweener.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/HalfSizeBokeh.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 8;
const glm::mat4 kIdentity(1.0f);

HalfSizeBokeh::Settings SettingsOf(const SceneManager& scene) {
    HalfSizeBokeh::Settings s;
    s.blurAmount = scene.dofBlurAmount;
    s.threshold = scene.dofThreshold;
    s.gain = scene.dofGain;
    s.bias = scene.dofBias;
    s.focusStart = scene.dofFocusStart;
    s.focusEnd = scene.dofFocusEnd;
    s.falloff = scene.dofFocusFalloff;
    s.nearPlane = scene.camera3D.nearPlane;
    s.farPlane = scene.camera3D.farPlane;
    return s;
}

// The scene's 3D layer, colour and depth, in a buffer of the bench's own.
void DrawLayer(SceneManager& scene, Framebuffer* picture) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, picture->name);
    GL::Viewport(WindowWidth, WindowHeight);
    GL::ClearColor(scene.clearColor.r, scene.clearColor.g, scene.clearColor.b, scene.clearColor.a);
    GL::DepthMask(true);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The entities draw into the scene's current buffer.
    scene.currentFramebuffer = picture;
    scene.DrawEntities3D();
    scene.currentFramebuffer = nullptr;
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

class DepthOfFieldBench {
public:
    DepthOfFieldBench() {
        if (!window.ok) return;
        picture = std::make_unique<Framebuffer>();
        target = std::make_unique<Framebuffer>();
        ok = picture->Create(WindowWidth, WindowHeight, true, true) > 0 &&
             target->Create(WindowWidth, WindowHeight, true, true) > 0;
    }
    ~DepthOfFieldBench() {
        bokeh.reset();
        target.reset();
        picture.reset();
    }

    // The full pass as SceneManager::DrawDepthOfField draws it.
    void FullPass() {
        Shader* shader = ShaderLibrary::GetInstance()->GetShader("Bokeh");
        GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
        GL::DepthMask(true);
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        GL::UseProgram(shader->GetProgram());
        const auto at = [shader](const char* key) { return shader->GetUniformLocation(key); };
        GL::Uniform2f(at("screenSize"), static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
        GL::Uniform1f(at("maxBlur"), settings.blurAmount);
        GL::Uniform1f(at("threshold"), settings.threshold);
        GL::Uniform1f(at("gain"), settings.gain);
        GL::Uniform1f(at("bias"), settings.bias);
        GL::Uniform1f(at("ndofstart"), settings.focusStart);
        GL::Uniform1f(at("fdofstart"), settings.focusEnd);
        GL::Uniform1f(at("falloff"), settings.falloff);
        GL::Uniform1f(at("nearPlane"), settings.nearPlane);
        GL::Uniform1f(at("farPlane"), settings.farPlane);
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(picture->depthTexture.GetTextureId());
        GL::ActiveTexture(GL_TEXTURE0);
        GL::Uniform1i(at("depthSampler"), 1);
        DrawScreenQuadPass(&picture->colorTexture, shader, true, 10.0f, false, false, kIdentity, kIdentity);
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(0);
        GL::ActiveTexture(GL_TEXTURE0);
    }

    void HalfPass() { bokeh->Draw(picture.get(), target.get(), settings); }

    std::vector<unsigned char> ReadTarget() {
        std::vector<unsigned char> pixels(static_cast<size_t>(WindowWidth * WindowHeight * 4));
        GL::BindFramebuffer(GL_FRAMEBUFFER, target->name);
        GL::ReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGBA, pixels.data());
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    // How far the half-size picture is from the full one, as the GL test
    // judges it: PSNR over the colour channels, and the share of pixels
    // beyond 8 levels in one.
    void Difference(benchmark::State& state) {
        FullPass();
        const std::vector<unsigned char> reference = ReadTarget();
        HalfPass();
        const std::vector<unsigned char> picture = ReadTarget();
        double squares = 0.0;
        long outliers = 0;
        for (size_t i = 0; i < picture.size(); i += 4) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int(picture[i + c]) - int(reference[i + c]));
                squares += double(d) * d;
                most = std::max(most, d);
            }
            if (most > 8) ++outliers;
        }
        const double pixels = static_cast<double>(picture.size() / 4);
        state.counters["psnr_db"] = squares > 0.0 ? 10.0 * std::log10(255.0 * 255.0 * pixels * 3.0 / squares) : 999.0;
        state.counters["outliers_pct"] = 100.0 * static_cast<double>(outliers) / pixels;
    }

    // Plain copies of the picture, the last into the window.
    void Copies(int count) {
        Shader* copy = ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit");
        for (int i = 0; i < count; ++i) {
            GL::BindFramebuffer(GL_FRAMEBUFFER, i + 1 == count ? 0 : target->name);
            DrawScreenQuad(&picture->colorTexture, copy, 10.0f, false, false, kIdentity, kIdentity);
        }
    }

    void Run(benchmark::State& state) {
        // Programs built and buffers made before the first timing.
        Difference(state);
        FinishGpu();
        double full = 0.0, half = 0.0, copies = 0.0;
        const auto time = [](double& total, auto&& draw) {
            const auto start = Clock::now();
            draw();
            FinishGpu();
            total += SecondsSince(start);
        };
        for (auto _ : state) {
            time(full, [this] { FullPass(); });
            time(half, [this] { HalfPass(); });
            state.PauseTiming();
            time(copies, [this] { Copies(kCopies); });
            state.ResumeTiming();
        }
        const double n = static_cast<double>(state.iterations());
        const double copy = copies / kCopies;
        state.counters["full_ms"] = full / n * 1e3;
        state.counters["half_ms"] = half / n * 1e3;
        state.counters["copy_ms"] = copy / n * 1e3;
        state.counters["full_in_copies"] = full / copy;
        state.counters["half_in_copies"] = half / copy;
        state.counters["max_blur"] = settings.blurAmount;
    }

    BenchGameWindow window;
    bool ok = false;
    std::unique_ptr<Framebuffer> picture;
    std::unique_ptr<Framebuffer> target;
    std::unique_ptr<HalfSizeBokeh> bokeh = std::make_unique<HalfSizeBokeh>();
    HalfSizeBokeh::Settings settings;
};

void BM_FactoryDepthOfField(benchmark::State& state, const std::string& factory) {
    GameDirectory directory("harrowtone_bench_dof");
    DepthOfFieldBench bench;
    if (!directory.ok || !bench.ok) {
        state.SkipWithError("no repository or GL window");
        return;
    }
    LoadFactoryContent(factory);
    {
        // Continued, so the view starts where the intro ends: the free orbit.
        auto exterior = std::make_unique<FactoryState>(-1, factory, true);
        double clock = 1.0e11;
        for (int i = 0; i < 120; ++i) {
            clock += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(clock);
            exterior->Update(1.0f / 60.0f);
            exterior->Draw();
        }
        SceneManager* scene = exterior->GetScene();
        bench.settings = SettingsOf(*scene);
        DrawLayer(*scene, bench.picture.get());
    }
    bench.Run(state);
}

void BM_CubesDepthOfField(benchmark::State& state) {
    DepthOfFieldBench bench;
    if (!bench.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    auto scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->fogOn = false;
    scene->clearColor = Color(0.3f, 0.4f, 0.5f, 1.0f);
    std::unique_ptr<ModelData> cube = MakeFacetedBenchCube();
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
        scene->AddEntity3D(entity);
    }
    scene->Update(1.0f / 60.0f);
    DrawLayer(*scene, bench.picture.get());
    // The factory's look at this width; every cube lies beyond the focus.
    bench.settings.blurAmount = 1.0f * static_cast<float>(WindowWidth) / 1280.0f;
    bench.settings.threshold = 0.869f;
    bench.settings.gain = 3.0f;
    bench.settings.bias = 0.829f;
    bench.settings.focusStart = -8.92f;
    bench.settings.focusEnd = -8.92f + 10.01f;
    bench.settings.falloff = 0.02f;
    bench.settings.nearPlane = scene->camera3D.nearPlane;
    bench.settings.farPlane = scene->camera3D.farPlane;
    scene.reset();
    bench.Run(state);
}
BENCHMARK(BM_CubesDepthOfField)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

const bool kRegistered = [] {
    for (const char* factory :
         {"squarefactory", "trianglefactory", "hexfactory", "cylinderfactory", "spiralfactory"})
        benchmark::RegisterBenchmark((std::string("BM_FactoryDepthOfField/") + factory).c_str(),
                                     BM_FactoryDepthOfField, std::string(factory))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0)
            ->UseRealTime();
    return true;
}();

}  // namespace
