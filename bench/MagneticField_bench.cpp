// What a magnetic field's run costs the room view: a whole frame (update
// and draw, 1280 x 720) of the field room 3 s into a run (the evolving
// picture feeding the warp, the shaking camera, the tumbling tapes, the
// arc) beside a frame of the same room with the field waiting and the warp
// pass on over the plain displacement picture. Each side timed in turn,
// each first in every other iteration. The aim (Release): within 1.3 times
// ("ratio"). Needs a GL window (xvfb-run).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "GameDirectory.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/Tweener.h"
#include "items/MagneticField.h"
#include "render/ResourceManager.h"
#include "scene/EvolveTexture.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "world/Factory.h"
#include "world/Room.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void FieldRunAgainstTheWaitingRoom(benchmark::State& state) {
    GameDirectory directory("harrowtone_field");
    BenchGameWindow window;
    if (!directory.ok || !window.ok) {
        state.SkipWithError("no game directory or GL window");
        return;
    }
    EnumDefinitions::Register();
    LoadInputBindings();
    ResourceManager* resources = ResourceManager::GetInstance();
    resources->ReadManifest("res/manifest.json");
    resources->ReadSections("res/sections.json");
    resources->LoadSection("global", true);
    resources->LoadSection("squarefactory", true);
    GameIO* io = GameIO::GetInstance();
    io->Erase();
    io->SetInt("TAPE_FOREST_STATE", 0, false);
    io->SetInt("TAPE_ROAD_STATE", 0, false);
    {
        Factory factory;
        factory.GetLabel() = "FACTORY0";
        factory.GetSection() = "squareFactory";
        auto* room = new Room();
        room->factory = &factory;
        room->Load("room_factory0_c4", false);
        factory.rooms.push_back(room);
        auto view = std::make_unique<RoomNavigationState>(&factory, "", nullptr, "room_factory0_c4");
        MagneticField* field = nullptr;
        for (Entity* child : room->children)
            if ((field = dynamic_cast<MagneticField*>(child))) break;
        SceneManager* scene = view->GetScene();
        EvolveTexture* evolve = view->GetEvolveTexture();
        if (!field || !evolve) {
            state.SkipWithError("the field room has no field, or the view no evolving picture");
            return;
        }
        double clock = 0.0;
        const auto frame = [&] {
            Tweener::GetInstance()->Update(clock += 1000.0 * kDt);
            view->Update(kDt);
            view->Draw();
        };
        for (int i = 0; i < 10; ++i) frame();
        field->SetState(EnumDefinitions::FIELD_ACTIVE);
        for (int i = 0; i < 180; ++i) frame();
        Texture2D* plain = resources->GetTexture("displace", true);

        // The run held at its third second; the other side the same room
        // with the field at rest and the warp pass still on.
        const auto running = [&] {
            field->state = EnumDefinitions::FIELD_ACTIVE;
            field->timer = field->activeDuration - 3.0f;
            scene->displacementTexture = &evolve->colorTexture;
            frame();
        };
        const auto waiting = [&] {
            field->state = EnumDefinitions::FIELD_WAITING;
            scene->displaceOn = true;
            scene->displacementTexture = plain;
            frame();
        };
        TimeAgainstReference<TimedSide>(state, "run", running, "waiting", waiting);
        field->state = EnumDefinitions::FIELD_WAITING;
        view.reset();
    }
    io->Erase();
    resources->Release();
}

BENCHMARK(FieldRunAgainstTheWaitingRoom)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
