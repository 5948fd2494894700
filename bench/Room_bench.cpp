// What loading a room costs: a generated room file of 200 objects (model,
// texture, colour, transform), 6 doors of several hinge kinds and 20 lights
// (some linked by "parentID"), loaded whole by Room::Load and deleted; the
// same run times RapidJSON's bare parse of the same file and reports the
// load as a multiple of it ("bare_parse_ratio"). And what building a
// room's shell costs: BuildGeometry of a 64-node outline with a separate
// floor and a normal-mapped back, uploads included. Needs a GL context.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "HiddenContext.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "world/Room.h"

namespace {

// Times Room::Load and Room::BuildGeometry on room files generated as text. Both benchmarks open a
// hidden GL context, then a BenchRooms, which prepares the shaders and room directory and writes
// the file, and then load the room by its bare name. One generator serves both: the load uses a
// small outline full of contents, the geometry build a large outline with nothing in it.
// Declaration order matters, since the rooms and the BenchRooms clean-up must finish while the
// context is alive.
constexpr int kObjects = 200;
// Equal to the number of hinge names in GenerateRoom, so each kind appears once.
constexpr int kDoors = 6;
// Gives five lights of each of the four types.
constexpr int kLights = 20;

// The digit is appended as text, so it moves a negative number away from zero: i = 17 with scale 3
// gives "-1" and 51 % 10 = 1, hence "-1.1".
std::string Number(int i, int scale) { return std::to_string(i % 37 - 18) + "." + std::to_string(i * scale % 10); }

// Spaces the nodes evenly on a circle of radius 25 around (30, 30), so coordinates stay within 5
// to 55. With count = 8 the step is 45 degrees, and node 2 lies at about (30, 55). The first node
// isn't repeated at the end, and a count of 0 gives an empty array.
std::string Outline(int count) {
    std::string nodes;
    for (int i = 0; i < count; ++i) {
        const double angle = i * 6.283185307179586 / count;
        nodes += std::string(i ? ", " : "") + "{\"x\": " + std::to_string(30 + 25 * std::cos(angle)) +
                 ", \"y\": " + std::to_string(30 + 25 * std::sin(angle)) + "}";
    }
    return "[" + nodes + "]";
}

// A count of 0 for doors, objects or lights leaves that array empty but the JSON still valid.
std::string GenerateRoom(int nodes, int objects, int doors, int lights) {
    const char* hinges[] = {"SWING_LEFT_IN", "SWING_RIGHT_IN", "ROLLUP", "HEAVY_RIGHT", "HINGE_NONE", "ELEVATOR"};
    const char* lightTypes[] = {"AMBIENT_LIGHT", "DIRECTIONAL_LIGHT", "POINT_LIGHT", "SPOT_LIGHT"};
    std::string json = "{\"wallTexture\": \"wall_panel\", \"floorTexture\": \"floor_plate\", "
                       "\"backTexture\": \"back_plate\", \"backNormalTexture\": \"back_plate_nrm\", "
                       "\"music\": \"MUSIC_INTERIOR\", \"nodes\": " + Outline(nodes) +
                       ", \"scripts\": [{\"name\": \"onLoad\", \"src\": \"x\"}, {\"name\": \"enter\", \"src\": \"y\"}]"
                       ", \"postprocess\": {\"CSB_contrast\": 1.2, \"DOF_spread\": 15},\n\"doors\": [\n";
    // Door 1 alone names an enter script, the "enter" entry of the scripts list above, so that
    // needs at least two doors.
    for (int i = 0; i < doors; ++i)
        json += std::string(i ? ",\n" : "") + "{\"type\": \"" + hinges[i % 6] + "\", \"id\": " + std::to_string(i) +
                ", \"x\": " + std::to_string(-8 - 8 * i) + ", \"y\": -30, \"destinationRoom\": \"room_other\", "
                "\"destinationDoorID\": " + std::to_string(i) + (i == 1 ? ", \"enterScriptName\": \"enter\"" : "") + "}";
    json += "],\n\"objects\": [\n";
    for (int i = 0; i < objects; ++i)
        json += std::string(i ? ",\n" : "") + "{\"name\": \"ENTITY3D\", \"model\": \"" +
                (i % 2 ? "cube" : "centeredCube") + "\", \"texture\": \"" + (i % 3 ? "blank_texture" : "wall_panel") +
                "\", \"color\": [" + std::to_string(i % 256) + ", 128, 64], \"position\": [" + Number(i, 3) + ", " +
                Number(i, 7) + ", " + Number(i, 9) + "], \"scale\": [1.5, 1.5, 1.5]}";
    json += "],\n\"lights\": [\n";
    // Lights 4, 9, 14 and 19 name lights 2, 7, 12 and 17 as parents. A parent thus comes earlier
    // in the file and has no parent itself, so links are one level deep.
    for (int i = 0; i < lights; ++i)
        json += std::string(i ? ",\n" : "") + "{\"type\": \"" + lightTypes[i % 4] + "\", \"id\": " + std::to_string(i) +
                (i % 5 == 4 ? ", \"parentID\": " + std::to_string(i - 2) : std::string()) +
                ", \"intensity\": 1.5, \"color\": [255, 200, 100], \"position\": [" + Number(i, 3) +
                ", 4, 0], \"direction\": [0, -1, 0], \"radius\": 12, \"innerCutoff\": 0.3, \"outerCutoff\": 0.5}";
    return json + "]}\n";
}

class BenchRooms {
public:
    // Needs a current GL context, because the shaders are built here.
    BenchRooms() {
        directory = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/";
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        Room::SetDirectory(directory);
    }
    // Puts the default room directory back and releases the shared managers, so the next benchmark
    // can set them up afresh.
    ~BenchRooms() {
        for (const std::string& file : files) std::remove(file.c_str());
        Room::SetDirectory("res/json/rooms/");
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    // The path is recorded before writing, so the destructor also removes a file that was only
    // partly written. The temporary stream is closed by the time the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        files.push_back(directory + name + ".json");
        std::ofstream(files.back(), std::ios::binary) << text;
        return files.back();
    }

private:
    std::string directory;
    std::vector<std::string> files;
};

void BM_RoomLoad(benchmark::State& state) {
    HiddenContext context(64, 64);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    BenchRooms rooms;
    // The process id keeps runs that share a temporary directory from overwriting each other's
    // files.
    const std::string name = "harrowtone_bench_room_" + std::to_string(getpid());
    const std::string path = rooms.Write(name, GenerateRoom(8, kObjects, kDoors, kLights));
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, parseSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            // The inner scope destroys the room before the middle clock reading, so deletion
            // counts as part of the load time.
            Room room;
            room.Load(name, false);
            benchmark::DoNotOptimize(room.children.data());
        }
        const auto middle = Clock::now();
        {
            // This side reads the file from disk again, so both sides include the file access.
            rapidjson::Document bare;
            bare.Parse(ReadDataFile(path).c_str());
            benchmark::DoNotOptimize(bare.IsObject());
        }
        const auto end = Clock::now();
        loadSeconds += std::chrono::duration<double>(middle - start).count();
        parseSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // Both sums cover the same iterations, so the count cancels out: 40 ms against 10 ms gives 4.
    // The benchmark's own reported time includes both sides.
    state.counters["bare_parse_ratio"] = loadSeconds / parseSeconds;
}
BENCHMARK(BM_RoomLoad)->Unit(benchmark::kMillisecond);

void BM_RoomBuildGeometry(benchmark::State& state) {
    HiddenContext context(64, 64);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    BenchRooms rooms;
    const std::string name = "harrowtone_bench_outline_" + std::to_string(getpid());
    // Only the outline matters here, so the room has no doors, objects or lights.
    rooms.Write(name, GenerateRoom(64, 0, 0, 0));
    Room room;
    room.Load(name, false);
    room.BuildGeometry();  // the textures load once, outside the timing
    for (auto _ : state) {
        // Kept because BuildGeometry puts a new shell in room.geometry, and the old one must still
        // be deleted below.
        Entity3D* old = room.geometry;
        room.BuildGeometry();
        // The old shell is only marked; the room's update would drop it.
        state.PauseTiming();
        // Purging comes before the delete, so the child list lets go of the old shell while its
        // mark can still be read. Without both steps, old shells would pile up with each
        // iteration.
        room.PurgeRemovedChildren();
        delete old;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RoomBuildGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
