// What a room change of the room view costs: EnterRoom back and forth
// between two loaded rooms of 200 objects each, through their doors, the
// save included; beside it in the same run the bare work such a change
// cannot avoid: the scene's lists emptied, the same roots and lights put
// back, and one write of the four location values. Each side timed in turn,
// each first in every other iteration. Needs a GL window (xvfb-run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameWindow.h"
#include "BenchTiming.h"
#include "GameDirectory.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/SettingValue.h"
#include "items/Deck.h"
#include "items/Inventory.h"
#include "items/TapeCollection.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/RoomNavigationState.h"
#include "ui/GamepadCursor.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/Room.h"

namespace {

// Generates two rooms that lead into each other, loads them into one factory, and times a
// RoomNavigationState entering them by turns against a hand-written reference on the same scene.
// The two sides share the view: the change side swaps the current room, while the bare side puts
// back whatever room the view holds, so either can run first. The window comes before the
// manifest, sections and rooms, and the view and factory are gone before the resources are
// released.
constexpr int kObjects = 200;

// Builds a decimal as text from a whole part of -18 to 18 and one digit, so the rooms are the same
// on each run. With i = 3 and scale = 7 the parts are 3 - 18 = -15 and 21 % 10 = 1, giving
// "-15.1".
std::string Number(int i, int scale) { return std::to_string(i % 37 - 18) + "." + std::to_string(i * scale % 10); }

// A 40 x 30 room of plain objects with one door to the other room.
std::string RoomFile(const std::string& other) {
    // The door leads to door 0 of the other room; as each file has just that door, the pair can be
    // crossed back and forth without end.
    std::string json =
        "{\"wallTexture\": \"wall_panel\", \"floorTexture\": \"floor_plate\", \"backTexture\": \"back_plate\", "
        "\"backNormalTexture\": \"back_plate_nrm\", \"music\": \"MUSIC_INTERIOR\", \"ambient\": \"hum\", "
        "\"nodes\": [{\"x\": 0, \"y\": 0}, {\"x\": 40, \"y\": 0}, {\"x\": 40, \"y\": 30}, {\"x\": 0, \"y\": 30}], "
        "\"doors\": [{\"type\": \"SWING_LEFT_IN\", \"id\": 0, \"x\": -16, \"y\": -30, \"destinationRoom\": \"" +
        other + "\", \"destinationDoorID\": 0}],\n\"objects\": [\n";
    // The comma goes before each object but the first, since JSON allows none after the last.
    // Models alternate, and objects 0, 3, 6 and so on take the wall's texture.
    for (int i = 0; i < kObjects; ++i)
        json += std::string(i ? ",\n" : "") + "{\"name\": \"ENTITY3D\", \"model\": \"" +
                (i % 2 ? "cube" : "centeredCube") + "\", \"texture\": \"" + (i % 3 ? "blank_texture" : "wall_panel") +
                "\", \"color\": [" + std::to_string(i % 256) + ", 128, 64], \"position\": [" + Number(i, 3) + ", " +
                Number(i, 7) + ", " + Number(i, 9) + "]}";
    return json + "],\n\"lights\": [{\"type\": \"AMBIENT_LIGHT\", \"id\": 0, \"intensity\": 0.4}, "
                  "{\"type\": \"POINT_LIGHT\", \"id\": 1, \"intensity\": 1, \"radius\": 30, \"position\": [-20, -15, 22]}]}\n";
}

// The directory is declared before the window, so the window is destroyed first, and both outlive
// what the inner block builds.
void RoomChangeAgainstTheBareWork(benchmark::State& state) {
    GameDirectory directory("harrowtone_roomview");
    BenchGameWindow window;
    if (!directory.ok || !window.ok) {
        state.SkipWithError("no game directory or GL window");
        return;
    }
    EnumDefinitions::Register();
    LoadInputBindings();
    ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
    ResourceManager::GetInstance()->ReadSections("res/sections.json");
    ResourceManager::GetInstance()->LoadSection("global", true);
    ResourceManager::GetInstance()->LoadSection("squarefactory", true);
    // The change side writes to the save, so it is erased here and again at the end to keep one
    // run's values out of the next.
    GameIO::GetInstance()->Erase();
    const std::string rooms = "bench_rooms/";
    std::filesystem::create_directories(rooms);
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // Room::Load needs them.
    std::ofstream(rooms + "room_a.json") << RoomFile("room_b");
    std::ofstream(rooms + "room_b.json") << RoomFile("room_a");
    Room::SetDirectory(rooms);
    {
        Factory factory;
        factory.GetLabel() = "FACTORY0";
        factory.GetSection() = "squareFactory";
        for (const char* name : {"room_a", "room_b"}) {
            auto* room = new Room();
            room->factory = &factory;
            room->Load(name, false);
            factory.rooms.push_back(room);
        }
        Room* a = factory.rooms[0];
        Room* b = factory.rooms[1];
        auto view = std::make_unique<RoomNavigationState>(&factory, "", nullptr, "room_a");
        // Both shells built and every texture loaded before the timing.
        view->EnterRoom(b, b->GetDoors().front());
        view->EnterRoom(a, a->GetDoors().front());
        SceneManager* scene = view->GetScene();

        // Must match the view, which was last sent to room a. Only the change side flips it,
        // because the bare side never moves to another room.
        bool inA = true;
        const auto change = [&] {
            Room* next = inA ? b : a;
            // front() needs a room with at least one door, which RoomFile provides.
            view->EnterRoom(next, next->GetDoors().front());
            inA = !inA;
        };
        const auto bare = [&] {
            // The roots are used again right after these calls, so the lists must be emptied
            // without deleting them.
            scene->ClearParticleEmitters(false);
            scene->ClearEntities2D(false);
            scene->ClearEntities3D(false);
            scene->ClearLights(false);
            // The casts give the braced list one element type, which the range loop needs.
            for (Entity* root : {static_cast<Entity*>(view->GetCursor()), static_cast<Entity*>(view->GetOverlay())}) {
                // Reset before the root goes back, so that no earlier mark can get it dropped from
                // the scene.
                root->markedForRemoval = false;
                scene->AddEntity2D(root);
            }
            for (Entity3D* root : {static_cast<Entity3D*>(view->GetInventory()),
                                   static_cast<Entity3D*>(view->GetTapeShelf()),
                                   static_cast<Entity3D*>(view->GetDeck()), static_cast<Entity3D*>(view->GetRoom())}) {
                root->markedForRemoval = false;
                scene->AddEntity3D(root);
            }
            view->GetDeckLight()->markedForRemoval = false;
            scene->AddSpotLight(view->GetDeckLight());
            // All four values go into one ApplyValues call, so the reference pays for a single
            // write.
            std::vector<SettingValue> values;
            values.emplace_back(view->GetRoomName() + "_VISITED", "bool");
            values.back().boolValue = true;
            for (const char* key : {"lastState", "lastStateID", "lastStateSection"}) {
                values.emplace_back(key, "string");
                values.back().stringValue = view->GetRoomName();
            }
            GameIO::GetInstance()->ApplyValues(values);
        };

        TimeAgainstReference<TimedSide>(state, "change", change, "bare", bare);
        // The view goes while the factory and rooms it was given still exist.
        view.reset();
    }
    Room::SetDirectory("res/json/rooms/");
    GameIO::GetInstance()->Erase();
    ResourceManager::GetInstance()->Release();
}

BENCHMARK(RoomChangeAgainstTheBareWork)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
