// What reading the shipped levels costs beside RapidJSON's bare parse of the
// same file, in the same run: the largest room file loaded whole by
// Room::Load, and the largest tape world read as the world state reads it
// (the file parsed, its own keys, its objects, emitters and lights, with no
// emitter prewarmed), each deleted again. Each file is loaded once before
// the timing, so every resource it names is already in the manager: what is
// timed is the reading. "bare_parse_ratio" is the load over the parse; the
// aims are within 40 times for the room and 30 for the world (Release).
// Needs a GL context. In a sanitized build run it with
// ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "states/TapeWorldFile.h"
#include "world/Room.h"
#include "world/SceneReaders.h"

namespace {

namespace fs = std::filesystem;

// The stem of the largest JSON file of a folder.
std::string LargestFile(const std::string& folder) {
    std::string largest;
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json" || entry.file_size() <= size) continue;
        size = entry.file_size();
        largest = entry.path().stem().string();
    }
    return largest;
}

struct Setting {
    Setting() : context(64, 64) {
        ok = context.ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
        ShaderLibrary::GetInstance()->BuildShaders();
    }
    ~Setting() {
        if (!ok) return;
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    HiddenContext context;
    bool ok = false;
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

// The reading timed, then the bare parse of the same file, alternated so
// both see the same machine.
template <typename Read>
void BesideBareParse(benchmark::State& state, const std::string& path, Read read) {
    read();  // the resources it names load here, untimed
    const std::string text = ReadDataFile(path);
    state.SetLabel(path + ", " + std::to_string(text.size() / 1024) + " KiB");
    double loadSeconds = 0.0, parseSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        read();
        const double load = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        {
            rapidjson::Document bare;
            bare.Parse(ReadDataFile(path).c_str());
            benchmark::DoNotOptimize(bare.IsObject());
        }
        parseSeconds += SecondsSince(start);
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    state.counters["bare_parse_ratio"] = parseSeconds > 0.0 ? loadSeconds / parseSeconds : 0.0;
    state.counters["bare_parse_us"] =
        benchmark::Counter(parseSeconds * 1e6 / static_cast<double>(state.iterations()));
}

void BM_LargestShippedRoom(benchmark::State& state) {
    if (!Shared().ok) {
        state.SkipWithError("no GL context or no res/ (run under a display, e.g. xvfb-run)");
        return;
    }
    const std::string name = LargestFile("res/json/rooms");
    BesideBareParse(state, "res/json/rooms/" + name + ".json", [&] {
        Room room;
        room.Load(name, false);
        benchmark::DoNotOptimize(room.children.data());
    });
}
BENCHMARK(BM_LargestShippedRoom)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LargestShippedWorld(benchmark::State& state) {
    if (!Shared().ok) {
        state.SkipWithError("no GL context or no res/ (run under a display, e.g. xvfb-run)");
        return;
    }
    const std::string path = "res/json/tapes/" + LargestFile("res/json/tapes") + ".json";
    BesideBareParse(state, path, [&] {
        rapidjson::Document document;
        document.Parse(ReadDataFile(path).c_str());
        TapeWorldFile file;
        file.Read(document, path);
        std::vector<ParticleEmitter*> emitters = LoadSceneEmitters(document);
        std::vector<Entity*> objects = LoadSceneObjects(document);
        LinkCubemapProbes(objects);
        std::vector<Light*> lights = LoadSceneLights(document);
        benchmark::DoNotOptimize(objects.data());
        for (Entity* e : objects) delete e;
        for (ParticleEmitter* e : emitters) delete e;
        for (Light* l : lights) delete l;
    });
}
BENCHMARK(BM_LargestShippedWorld)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
