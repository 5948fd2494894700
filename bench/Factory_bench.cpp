// What loading the shipped square factory stalls the main thread for: the
// file read whole and applied with its seven rooms and three ports but
// without its exterior objects (as the room state loads it), and with them
// (as the exterior loads it), each once per iteration; beside them, in the
// same run, RapidJSON's bare parse of the factory file and of its seven
// room files. GLOBAL and SQUAREFACTORY are loaded first, so no resource
// load is counted. "max_ms" is the longest single stall; the target is
// under 16 ms. Needs a GL context. In a sanitized build run it with
// ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "world/Factory.h"
#include "world/Room.h"

namespace {

const char* const kFactoryPath = "res/json/factories/squarefactory.json";

class BenchFactoryWorld {
public:
    BenchFactoryWorld() {
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        ResourceManager::GetInstance()->LoadSection("GLOBAL", true);
        ResourceManager::GetInstance()->LoadSection("SQUAREFACTORY", true);
    }
    ~BenchFactoryWorld() {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One factory load per iteration; the deletion is not a stall of the load
// and is left out.
void RunFactoryLoad(benchmark::State& state, bool withObjects) {
    HiddenContext context(64, 64);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("the repository's res/ was not found");
        return;
    }
    BenchFactoryWorld world;
    delete Factory::Load(kFactoryPath, withObjects);  // warms the file cache and the models
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Factory* factory = Factory::Load(kFactoryPath, withObjects);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(factory->rooms.data());
        longest = std::max(longest, Milliseconds(start, end));
        state.PauseTiming();
        delete factory;
        state.ResumeTiming();
    }
    state.counters["max_ms"] = longest;
}

void BM_FactoryLoadForRooms(benchmark::State& state) { RunFactoryLoad(state, false); }
BENCHMARK(BM_FactoryLoadForRooms)->Unit(benchmark::kMillisecond);

void BM_FactoryLoadForExterior(benchmark::State& state) { RunFactoryLoad(state, true); }
BENCHMARK(BM_FactoryLoadForExterior)->Unit(benchmark::kMillisecond);

// The floor under both: reading and parsing the factory file and its room
// files, nothing built.
void BM_FactoryBareParse(benchmark::State& state) {
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("the repository's res/ was not found");
        return;
    }
    std::vector<std::string> paths = {kFactoryPath};
    {
        rapidjson::Document factory;
        factory.Parse(ReadDataFile(kFactoryPath).c_str());
        if (factory.IsObject() && factory.HasMember("rooms") && factory["rooms"].IsArray())
            for (const auto& room : factory["rooms"].GetArray())
                if (room.IsString()) paths.push_back(std::string("res/json/rooms/") + room.GetString() + ".json");
    }
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& path : paths) {
            rapidjson::Document bare;
            bare.Parse(ReadDataFile(path).c_str());
            benchmark::DoNotOptimize(bare.IsObject());
        }
        longest = std::max(longest, Milliseconds(start, Clock::now()));
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["max_ms"] = longest;
}
BENCHMARK(BM_FactoryBareParse)->Unit(benchmark::kMillisecond);

}  // namespace
