// What 2,000 live particles cost per frame.
//
// Updating: the emitter's update with the tween engine's step (two eased
// progress values and a pending death call per particle), against a bare
// loop over the same particle objects doing the same arithmetic (gravity
// and drag, both progress values through Tweener::Ease, scale and colour).
// The "per_particle" counter is the time per particle.
//
// Drawing: the emitter drawing its moving particles, against a parent
// drawing 2,000 moving plain entities of the same model and material.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0: the driver
// keeps allocations for the whole process.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "BenchCube.h"
#include "HiddenContext.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity3D.h"
#include "scene/Particle.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

namespace {

constexpr int kParticles = 2000;
constexpr float kDt = 0.016f;

// A stream of long-lived particles, all alive, easing scale and colour.
ParticleEmitter* MakeEmitter(SceneManager* scene, ModelData* model) {
    auto* e = new ParticleEmitter();
    if (model) e->SetModel(model);
    e->lifetime = 1.0e6f;
    e->range = glm::vec3(30.0f, 30.0f, 0.0f);
    e->startScale = glm::vec3(0.3f);
    e->endScale = glm::vec3(0.1f);
    e->startVelocityRange = glm::vec3(1.0f);
    e->gravity = glm::vec3(0.0f, -1.0f, 0.0f);
    e->drag = glm::vec3(0.9f);
    e->startColor = Color(0.5f, 0.7f, 0.9f, 1.0f);
    e->endColor = Color(0.5f, 0.7f, 0.9f, 1.0f);
    e->scaleCurve = e->colorCurve = 1;
    e->scaleMode = e->colorMode = 2;
    e->particleMaterial.unlit = true;
    e->particleMaterial.blendMode = 0;
    e->burstCount = kParticles;
    scene->AddParticleEmitter(e);
    e->Burst(false);
    return e;
}

void ReportPerParticle(benchmark::State& state) {
    state.counters["per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Emitters load their marker's model, which needs a context; the models
// go before it does.
struct Context {
    Context() : hidden(256, 256) {}
    ~Context() { ResourceManager::GetInstance()->Release(); }
    HiddenContext hidden;
};

// The engine's clock in milliseconds, moved on a frame per call.
double NextFrame() {
    static double now = 1.0e9;
    now += kDt * 1000.0;
    return now;
}

void BM_EmitterUpdate(benchmark::State& state) {
    Context context;
    Tweener* engine = Tweener::GetInstance();
    engine->Update(NextFrame());
    SceneManager scene;
    ParticleEmitter* e = MakeEmitter(&scene, nullptr);
    for (auto _ : state) {
        engine->Update(NextFrame());
        e->Update(kDt);
        benchmark::ClobberMemory();
    }
    ReportPerParticle(state);
}
BENCHMARK(BM_EmitterUpdate);

void BM_BareParticleLoop(benchmark::State& state) {
    Context context;
    SceneManager scene;
    ParticleEmitter* e = MakeEmitter(&scene, nullptr);
    const std::vector<Particle*> particles = e->GetPool();
    const float duration = 1.0e9f;
    float elapsed = 0.0f;
    for (auto _ : state) {
        elapsed += kDt * 1000.0f;
        for (Particle* p : particles) {
            p->scaleProgress = Tweener::Ease(1, 2, elapsed, 1.0f, -1.0f, duration);
            p->colorProgress = Tweener::Ease(1, 2, elapsed, 1.0f, -1.0f, duration);
            p->velocity += p->acceleration * kDt * kDt;
            p->position += p->velocity * kDt;
            for (int i = 0; i < 3; ++i) p->velocity[i] *= std::pow(p->drag[i], kDt);
            p->scale = p->endScale + (p->startScale - p->endScale) * p->scaleProgress;
            const float k = p->colorProgress;
            const Color& a = p->startColor;
            const Color& b = p->endColor;
            p->material.color = Color(b.r + (a.r - b.r) * k, b.g + (a.g - b.g) * k, b.b + (a.b - b.b) * k,
                                      b.a + (a.a - b.a) * k);
        }
        benchmark::ClobberMemory();
    }
    ReportPerParticle(state);
}
BENCHMARK(BM_BareParticleLoop);

// Both sides move every object each frame (so every matrix is rebuilt) and
// then draw; only what draws differs.
void BM_DrawParticles(benchmark::State& state) {
    const bool particles = state.range(0) != 0;
    Context context;
    if (!context.hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    ShaderLibrary::GetInstance()->BuildShaders();
    std::unique_ptr<ModelData> model = MakeBenchCube();
    {
        SceneManager scene;
        scene.projectionMatrix = glm::perspective(0.8f, 1.0f, 1.0f, 200.0f);
        scene.viewMatrix = glm::lookAt(glm::vec3(0, 0, 40), glm::vec3(0), glm::vec3(0, 1, 0));
        ParticleEmitter* e = MakeEmitter(&scene, model.get());
        std::vector<Entity3D*> moving(e->GetPool().begin(), e->GetPool().end());
        Entity3D* drawn = e;
        Entity3D plain;
        if (!particles) {
            plain.scene = &scene;
            moving.clear();
            for (Particle* p : e->GetPool()) {
                auto* entity = new Entity3D();
                entity->SetModel(model.get());
                entity->material.Copy(p->material);
                entity->position = p->position;
                entity->scale = p->scale;
                plain.AddChild(entity);
                moving.push_back(entity);
            }
            drawn = &plain;
        }
        GL::Viewport(256, 256);
        float step = 0.001f;
        for (auto _ : state) {
            step = -step;
            for (Entity3D* m : moving) m->position.x += step;
            GL::DepthMask(true);
            GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawn->Draw(0, nullptr);
            glFinish();
        }
        ReportPerParticle(state);
    }
    model.reset();
    ShaderLibrary::GetInstance()->Release();
}
BENCHMARK(BM_DrawParticles)->Arg(1)->Arg(0)->ArgNames({"particles"})->Unit(benchmark::kMillisecond);

}  // namespace
