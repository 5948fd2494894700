// What reading a scene file costs: a generated document of 500 objects
// (model, texture, colour and transform; every fifth a kind still built as
// a plain stand-in), 50 lights and 20 emitters, parsed and run through the
// three readers, the new objects then deleted. The same run times
// RapidJSON's bare parse of the same text, and reports the readers' time as
// a multiple of it ("bare_parse_ratio") and per element of the document
// ("per_element"). Needs a GL context: lights load their marker model and
// the first pass uploads the textures and models named.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <vector>

#include "HiddenContext.h"
#include "SceneReading.h"
#include "app/EnumDefinitions.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"

namespace {

constexpr int kObjects = 500;
constexpr int kLights = 50;
constexpr int kEmitters = 20;

std::string Number(int i, int scale) { return std::to_string(i % 37 - 18) + "." + std::to_string(i * scale % 10); }

std::string GenerateDocument() {
    const char* lightTypes[] = {"AMBIENT_LIGHT", "DIRECTIONAL_LIGHT", "POINT_LIGHT", "SPOT_LIGHT"};
    std::string json = "{\"objects\": [\n";
    for (int i = 0; i < kObjects; ++i) {
        json += std::string(i ? ",\n" : "") + "{\"name\": \"" + (i % 5 == 4 ? "WAVING_TREE" : "ENTITY3D") +
                "\", \"model\": \"" + (i % 2 ? "cube" : "centeredCube") + "\", \"texture\": \"" +
                (i % 3 ? "blank_texture" : "scanline") + "\", \"color\": [" + std::to_string(i % 256) +
                ", 128, 64], \"position\": [" + Number(i, 3) + ", " + Number(i, 7) + ", " + Number(i, 9) +
                "], \"scale\": [1.5, 1.5, 1.5], \"rotation\": [0, " + Number(i, 1) + ", 0]}";
    }
    json += "],\n\"lights\": [\n";
    for (int i = 0; i < kLights; ++i) {
        json += std::string(i ? ",\n" : "") + "{\"type\": \"" + lightTypes[i % 4] + "\", \"id\": " + std::to_string(i) +
                ", \"intensity\": 1.5, \"color\": [255, 200, 100], \"position\": [" + Number(i, 3) +
                ", 4, 0], \"direction\": [0, -1, 0], \"radius\": 12, \"innerCutoff\": 0.3, \"outerCutoff\": 0.5" +
                (i % 3 == 0 ? ", \"intensityFunc\": \"FLICKER\", \"intensityFuncSpeed\": 0.5" : "") + "}";
    }
    json += "],\n\"emitters\": [\n";
    for (int i = 0; i < kEmitters; ++i)
        json += std::string(i ? ",\n" : "") + "{\"name\": \"dust\", \"position\": [" + Number(i, 3) +
                ", 1, 2], \"stream\": true" + (i % 4 == 0 ? ", \"path\": \"stream_drift\"" : "") + "}";
    return json + "]}\n";
}

void BM_SceneReaders(benchmark::State& state) {
    HiddenContext context(64, 64);
    if (!context.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    EnumDefinitions::Register();
    ShaderLibrary::GetInstance()->BuildShaders();
    const std::string text = GenerateDocument();
    using Clock = std::chrono::steady_clock;
    double readersSeconds = 0.0, parseSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ReadAndDropScene(text);
        const auto middle = Clock::now();
        {
            rapidjson::Document bare;
            bare.Parse(text.c_str());
            benchmark::DoNotOptimize(bare.IsObject());
        }
        const auto end = Clock::now();
        readersSeconds += std::chrono::duration<double>(middle - start).count();
        parseSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["bare_parse_ratio"] = readersSeconds / parseSeconds;
    state.counters["per_element"] =
        benchmark::Counter(readersSeconds / static_cast<double>(state.iterations()) / (kObjects + kLights + kEmitters));
    ResourceManager::GetInstance()->Release();
    ShaderLibrary::GetInstance()->Release();
}
BENCHMARK(BM_SceneReaders)->Unit(benchmark::kMillisecond);

}  // namespace
