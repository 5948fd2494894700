// One frame of the first-person area at 1280 x 720 while the time machine
// runs its travel (step 6: sphere wobbling, cassettes swirling, wires
// fading, scene fog and camera driven), beside the same area with the
// machine's parts, as they stand at that moment, put in as plain entities.
// The difference is what the machine itself costs a frame. Needs a display
// (a virtual one will do).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGameWindow.h"
#include "RepositoryRoot.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/Tweener.h"
#include "effects/PerturbDisplaceEntity.h"
#include "effects/PerturbEntity.h"
#include "hosts/FirstPersonHost.h"
#include "items/TimeMachine.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/Light.h"
#include "scene/SceneManager.h"
#include "states/SceneContent.h"
#include "world/SceneReaders.h"

namespace {

// The area as far as the machine asks for it.
class BenchArea : public FirstPersonHost {
public:
    bool IsEndingTriggered() const override { return true; }
    bool IsInInteractionZone(const glm::vec3&) const override { return false; }
    void LookAlong(const glm::vec3&) override {}
    SceneManager* GetScene() const override { return scene; }
    SceneManager* scene = nullptr;
};

// The tween engine's clock for this process: it only ever moves on.
double benchClockMs = 1.0e7;

// A plain entity that looks as the part does now: model, material, shader
// and transform, children copied the same way.
Entity3D* PlainCopy(Entity3D* part) {
    auto* copy = new Entity3D();
    copy->wantedModelName = part->wantedModelName;
    copy->material.Copy(part->material);
    copy->overrideShader = part->overrideShader;
    copy->overrideDisplacementShader = part->overrideDisplacementShader;
    copy->usesScreenDisplacement = part->usesScreenDisplacement;
    copy->displacementMagnitude = part->displacementMagnitude;
    copy->visible = part->visible;
    copy->position = part->position;
    copy->rotation = part->rotation;
    copy->scale = part->scale;
    for (Entity* child : part->children)
        if (auto* child3D = dynamic_cast<Entity3D*>(child))
            // The perturbed models' force markers are not parts.
            if (!child3D->wantedModelName.empty() && child3D->visible) copy->AddChild(PlainCopy(child3D));
    return copy;
}

class TimeMachineBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        window = std::make_unique<BenchGameWindow>();
        ok = window->ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        scene = std::make_unique<SceneManager>();
        scene->Init();
        rapidjson::Document doc;
        doc.Parse(ReadDataFile("res/json/plateau.json").c_str());
        if (!doc.IsObject()) {
            ok = false;
            return;
        }
        Entity3D* skytube = nullptr;
        for (Entity* entity : LoadSceneObjects(doc)) {
            auto* entity3D = dynamic_cast<Entity3D*>(entity);
            if (!entity3D) {
                delete entity;
                continue;
            }
            if (auto* found = dynamic_cast<TimeMachine*>(entity3D)) machine = found;
            if (entity3D->wantedModelName == "endingSkytube") skytube = entity3D;
            scene->AddEntity3D(entity3D);
        }
        for (Light* light : LoadSceneLights(doc)) AddSceneLight(*scene, light);
        scene->SetFogColor(170 / 255.0f, 190 / 255.0f, 210 / 255.0f, 1.0f);
        if (!machine) {
            ok = false;
            return;
        }
        area.scene = scene.get();
        machine->SetOwner(&area);
        machine->SetSkytube(skytube);
        machine->SetFogColor(scene->fogColor);
        // The engine's clock is this process's: a benchmark run before this
        // one may have left it ahead of ours, and the machine's tweens would
        // take the step back. Setting it before they exist steps only older
        // tweens.
        Tweener* engine = Tweener::GetInstance();
        engine->Update(benchClockMs);
        machine->Start();
        // On to the middle of the travel: 30 s after the start.
        for (int i = 0; i < 3000; ++i) {
            benchClockMs += 10.0;
            engine->Update(benchClockMs);
            scene->Update(0.01f);
        }
    }
    void TearDown(const benchmark::State&) override {
        scene.reset();
        removed.reset();
        machine = nullptr;
        window.reset();
    }

    // The machine out, a plain copy of its parts in its place.
    void ReplaceMachineWithPlainParts() {
        Entity3D* plain = PlainCopy(machine);
        scene->RemoveEntity3D(machine);
        removed.reset(machine);
        machine = nullptr;
        scene->AddEntity3D(plain);
        scene->Update(0.01f);
    }

    void Frame() {
        scene->Update(1.0f / 60.0f);
        scene->Render(false, true);
        unsigned char pixel[4];
        GL::ReadPixels(0, 0, 1, 1, GL_RGBA, pixel);
        benchmark::DoNotOptimize(pixel);
    }

    bool ok = false;
    std::unique_ptr<BenchGameWindow> window;
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<Entity3D> removed;
    TimeMachine* machine = nullptr;
    BenchArea area;
};

BENCHMARK_F(TimeMachineBench, PlateauFrameWithTheMachineTravelling)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window, res/ or machine in the plateau");
        return;
    }
    if (machine->step != 6) state.SkipWithError("the machine is not in its travel");
    Frame();
    for (auto _ : state) Frame();
}

BENCHMARK_F(TimeMachineBench, PlateauFrameWithThePartsAsPlainEntities)(benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("no GL window, res/ or machine in the plateau");
        return;
    }
    ReplaceMachineWithPlainParts();
    Frame();
    for (auto _ : state) Frame();
}

}  // namespace
