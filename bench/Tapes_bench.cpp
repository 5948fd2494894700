// What the tape machines cost per frame: a playing deck with a seated tape
// and an open shelf of fifteen tapes, updated and drawn in a hidden context,
// beside plain entity trees of the same models and counts (a root with the
// deck's seventeen parts and a cassette, a root with fifteen cassettes)
// in the same run. The aim: within 1.5 times of the plain trees.
// On a shared machine compare them with --benchmark_repetitions=20
// --benchmark_enable_random_interleaving=true.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGameWindow.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/AmbientLight.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

std::unique_ptr<SceneManager> LitScene() {
    auto scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->camera3D.Set(0.5f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 20.0f));
    scene->AddAmbientLight(new AmbientLight(-1));
    return scene;
}

// A plain entity of a model and texture, as a child of root.
Entity3D* Plain(Entity3D* root, const std::string& model, const std::string& texture, const glm::vec3& at) {
    auto* e = new Entity3D();
    e->wantedModelName = model;
    if (!texture.empty()) e->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(texture, true);
    e->position = at;
    e->rotation.y = 3.14159265f;
    root->AddChild(e);
    return e;
}

struct TapeRoom {
    TapeRoom() {
        ok = EnterRepositoryRoot() && (window = std::make_unique<BenchGameWindow>())->ok;
        if (!ok) return;
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        for (int i = 0; i < 15; ++i) GameIO::GetInstance()->SetInt(GameIO::KeyName(i) + "_STATE", 0, false);

        machines = LitScene();
        deck = new Deck();
        deck->BuildModel(nullptr);
        deck->position = glm::vec3(0.0f, -1.0f, 14.0f);
        machines->AddEntity3D(deck);
        deck->InsertTape(new Tape(nullptr, "forest"), true, true);
        deck->SetState(EnumDefinitions::DECK_PLAYING);
        shelf = new TapeCollection();
        shelf->Setup(nullptr, "");
        shelf->offset = shelf->openOffset;
        shelf->state = EnumDefinitions::COLLECTION_OPEN;
        machines->AddEntity3D(shelf);

        // The same models and counts as plain trees.
        plains = LitScene();
        auto* deckTree = new Entity3D();
        deckTree->position = deck->position;
        deckTree->SetScale(0.125f, 0.125f, 0.125f);
        const char* models[] = {"deck_base", "deck_spindle", "deck_spindle", "deck_tray", "deck_light", "deck_reset",
                                "deck_vu", "cube"};
        for (const char* model : models) Plain(deckTree, model, "deck_base_texture", glm::vec3(0.0f));
        for (int i = 0; i < 6; ++i) Plain(deckTree, "deck_button", "", glm::vec3(32.0f - 9.5f * i, -27.7f, -12.5f));
        for (int i = 0; i < 3; ++i) Plain(deckTree, "deck_roller", "deck_numbers", glm::vec3(-32.0f - 3 * i, -5.3f, -2.9f));
        Plain(deckTree, "cassette", "tape_forest", glm::vec3(8.5f, 5.75f, -8.5f))->SetScale(0.3315f, 0.3315f, 0.3315f);
        plains->AddEntity3D(deckTree);
        auto* shelfTree = new Entity3D();
        shelfTree->position = glm::vec3(10.0f, 0.0f, 15.0f);
        for (int i = 0; i < 15; ++i) {
            Entity3D* tape = Plain(shelfTree, "cassette", "tape_" + TapeNameOf(i), glm::vec3(0.0f, -2.5f * i, 0.0f));
            tape->SetScale(0.05f, 0.05f, 0.05f);
            tape->rotation = glm::vec3(-1.5707963f, 0.4712389f, 0.0f);
        }
        plains->AddEntity3D(shelfTree);
    }
    ~TapeRoom() {
        machines.reset();
        plains.reset();
        GameIO::GetInstance()->Erase();
        ResourceManager::GetInstance()->Release();
        window.reset();
    }
    std::unique_ptr<BenchGameWindow> window;  // the game's window, hidden, with its framebuffers and shaders
    bool ok = false;
    std::unique_ptr<SceneManager> machines;
    std::unique_ptr<SceneManager> plains;
    Deck* deck = nullptr;             // a root of machines
    TapeCollection* shelf = nullptr;  // a root of machines
};

TapeRoom& Room() {
    static TapeRoom room;
    return room;
}

void Frame(benchmark::State& state, SceneManager& scene) {
    for (auto _ : state) {
        scene.Update(0.016f);
        scene.Render(false, true);
        // Waited for, so the frame's own cost is measured, not its
        // submission.
        unsigned char pixel[4];
        GL::ReadPixels(0, 0, 1, 1, GL_RGBA, pixel);
        benchmark::DoNotOptimize(pixel);
    }
}

void BM_PlayingDeckAndOpenShelfFrame(benchmark::State& state) {
    TapeRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    Frame(state, *room.machines);
}
BENCHMARK(BM_PlayingDeckAndOpenShelfFrame)->Unit(benchmark::kMillisecond);

void BM_PlainTreesOfTheirModelsFrame(benchmark::State& state) {
    TapeRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    Frame(state, *room.plains);
}
BENCHMARK(BM_PlainTreesOfTheirModelsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
