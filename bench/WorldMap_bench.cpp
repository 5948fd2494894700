// The price of the world map at 1280 x 720: one frame (update and render) of
// the map state on the shipped FACTORY0, every room visited and the map
// pulled back, against one frame of a scene with the same settings, the
// same background and prompt, and the map's pieces as plain textured quads
// (the same transforms, textures and meshes, turned as the map turns, but
// none of the map's own updates, uploads or matrix rebuilds). Both are timed
// alternately in one run, each with the GPU work it leaves. Needs a display
// (a virtual one will do).
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "RepositoryRoot.h"
#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "states/MapFactory.h"
#include "states/MapRoom.h"
#include "states/MapState.h"
#include "states/WorldMap.h"
#include "ui/Instruction.h"
#include "ui/StateManager.h"

namespace {

const char kFactory[] = "FACTORY0";
const float kDt = 1.0f / 60.0f;
// The shared tween engine's clock, in milliseconds. It must only move
// forward, from one run of this benchmark to the next and past whatever the
// benchmarks run before it in the same process left it at: those start at
// 1e9 and step it by a frame an iteration, so they stay far below this.
double g_clock = 1.0e12;

using Side = TimedSide;

std::vector<std::string> FactoryRoomKeys() {
    std::vector<std::string> keys;
    for (MapFactory* factory : GetWorldMapFactories())
        if (factory->GetLabel() == kFactory)
            for (MapRoom* room : factory->GetRooms()) keys.push_back(room->id + "_VISITED");
    return keys;
}

// What the piece shows, as a plain entity: its transform, material and
// model (shared, not owned: the map must outlive the copy), and its
// children likewise.
Entity3D* PlainCopy(const Entity3D& piece) {
    auto* copy = new Entity3D();
    if (piece.model) copy->SetModel(piece.model);
    copy->position = piece.position;
    copy->rotation = piece.rotation;
    copy->scale = piece.scale;
    copy->origin = piece.origin;
    copy->material = piece.material;
    copy->visible = piece.visible;
    copy->useFrustumCulling = false;
    for (Entity* child : piece.children)
        if (const auto* child3D = dynamic_cast<const Entity3D*>(child)) copy->AddChild(PlainCopy(*child3D));
    return copy;
}

// The map state's scene settings, background and prompt, by hand.
void SetUpLikeTheMap(SceneManager& scene) {
    scene.Init();
    scene.dofOn = false;
    scene.displaceOn = true;
    scene.chromaOn = true;
    scene.noiseOn = true;
    scene.noiseAlpha = 0.01f;
    scene.displacementTexture = ResourceManager::GetInstance()->GetTexture("loading_displace", true);
    scene.displacementMagnitude = glm::vec2(4.0f, 4.0f);
    scene.colorBalanceContrast = scene.colorBalanceSaturation = scene.colorBalanceBrightness = 1.0f;
    scene.sort2DRoots = false;
    scene.camera3D.nearPlane = 0.01f;
    *scene.GetChromaMagnitudePtr() = 1.5f;
    scene.clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    auto* background = new Entity2D();
    background->SetOrigin(w / 2.0f, h / 2.0f);
    background->size = glm::vec2(w, h);
    background->depth = -5.0f;
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.25f);
    background->material.alpha = 0.25f;
    scene.AddEntity2D(background);
    auto* hint = new Instruction(0);
    hint->SetPosition(w / 2.0f - 120.0f, h / 2.0f - 120.0f);
    hint->Show();
    scene.AddEntity2D(hint);
}

void MapFrameAgainstPlainQuads(benchmark::State& state) {
    BenchGameWindow window;
    if (!window.ok || !EnterRepositoryRoot() || TTF_Init() != 0) {
        state.SkipWithError("no GL window, content or fonts");
        return;
    }
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    LocalStringDatabase::GetInstance()->Load();
    InputState::GetInstance()->mousePosition = glm::vec2(10.0f, 10.0f);
    double& clock = g_clock;
    {
        // Every room of the factory visited: the most the map shows. The
        // first map reads the file; the keys are known after it.
        StateManager manager;
        manager.PushState(new MapState(kFactory, "room_factory0_b0"));
        std::vector<std::string> visited = FactoryRoomKeys();
        manager.Clear();
        for (const std::string& key : visited) GameIO::GetInstance()->SetBool(key, true, false);
        manager.PushState(new MapState(kFactory, "room_factory0_b0"));

        // Past the fade in and the pull-back, every texture made.
        for (int i = 0; i < 150; ++i) {
            clock += 1000.0 * kDt;
            Tweener::GetInstance()->Update(clock);
            manager.Update(kDt);
            manager.Draw();
        }
        FinishGpu();
        auto* map = static_cast<MapState*>(manager.GetTop());
        if (!map || map->GetStatus() != State::RUNNING || map->GetProgress() < 1.0f || !SharedWorldMap) {
            state.SkipWithError("the map did not open");
            manager.Clear();
            WorldMap::DeleteShared();
            TTF_Quit();
            return;
        }

        // Goes before the shared map, whose models and textures its copy
        // shows.
        SceneManager quads;
        SetUpLikeTheMap(quads);
        Entity3D* root = PlainCopy(*SharedWorldMap);
        quads.AddEntity3D(root);
        Camera3D& camera = quads.camera3D;
        camera.position = camera.targetPosition = glm::vec3(0.0f);
        camera.lookTarget = camera.targetLookTarget = glm::vec3(0.0f, 0.0f, 1.0f);
        camera.SetZoom(1.0f);
        // Past the prompt's fade in.
        for (int i = 0; i < 60; ++i) {
            clock += 1000.0 * kDt;
            Tweener::GetInstance()->Update(clock);
            quads.Update(kDt);
            quads.Render(false, false);
        }
        FinishGpu();

        const auto mapFrame = [&] {
            manager.Update(kDt);
            manager.Draw();
        };
        const auto quadsFrame = [&] {
            root->SetRotation(root->rotation.x, 0.0f, root->rotation.z + 0.1f * kDt);
            quads.Update(kDt);
            quads.Render(false, false);
        };
        // Each side first in every other frame, so neither inherits a
        // warmer start. The process's CPU time (every llvmpipe thread) says
        // what the wall clock of a loaded machine hides.
        Side withMap, withQuads;
        long frame = 0;
        for (auto _ : state) {
            clock += 1000.0 * kDt;
            Tweener::GetInstance()->Update(clock);
            if (frame++ % 2 == 0) {
                withMap.Time(mapFrame);
                state.PauseTiming();
                withQuads.Time(quadsFrame);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                withQuads.Time(quadsFrame);
                state.ResumeTiming();
                withMap.Time(mapFrame);
            }
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["map_ms"] = withMap.wall / n * 1e3;
        state.counters["quads_ms"] = withQuads.wall / n * 1e3;
        state.counters["ratio"] = withMap.wall / withQuads.wall;
        state.counters["cpu_ratio"] = withMap.cpu / withQuads.cpu;

        manager.Clear();
        for (const std::string& key : visited) GameIO::GetInstance()->SetBool(key, false, false);
    }
    WorldMap::DeleteShared();
    AudioManager::GetInstance()->SetFilterEnabled(false);
    TTF_Quit();
}

BENCHMARK(MapFrameAgainstPlainQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
