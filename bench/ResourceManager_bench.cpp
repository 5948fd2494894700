#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/JsonFile.h"
#include "game/Startup.h"
#include "render/ResourceManager.h"
#include "RepositoryRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct SectionFiles {
    std::vector<std::string> images;  // textures and cube-map crosses
    std::vector<std::string> models;
};

// The files of one section, read from the manifest the way the manager
// decides kinds: texture, then model, then cube map.
SectionFiles FilesOf(const std::string& section) {
    SectionFiles files;
    rapidjson::Document manifest, sections;
    if (!ParseJsonFile("res/manifest.json", manifest) || !ParseJsonFile("res/sections.json", sections)) return files;
    auto pathOf = [&](const char* group, const std::string& name) -> std::string {
        if (!manifest.HasMember(group)) return "";
        for (const auto& e : manifest[group].GetArray())
            if (e.HasMember("path") && name == e["name"].GetString()) return e["path"].GetString();
        return "";
    };
    for (const auto& s : sections["sections"].GetArray()) {
        if (section != s["name"].GetString()) continue;
        for (const char* list : {"textureItems", "modelItems", "cubemapItems"}) {
            if (!s.HasMember(list)) continue;
            for (const auto& item : s[list].GetArray()) {
                const std::string name = item.GetString();
                if (std::string p = pathOf("textures", name); !p.empty()) files.images.push_back(p);
                else if (std::string p = pathOf("models", name); !p.empty()) files.models.push_back(p);
                else if (std::string p = pathOf("cubemaps", name); !p.empty()) files.images.push_back(p);
            }
        }
    }
    return files;
}

// The same files decoded straight with SDL_image and tinyobjloader: the
// floor the manager's load is compared with.
void DecodeDirectly(const SectionFiles& files) {
    for (const std::string& path : files.images) {
        SDL_Surface* image = IMG_Load(path.c_str());
        benchmark::DoNotOptimize(image);
        SDL_FreeSurface(image);
    }
    for (const std::string& path : files.models) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warnings, errors;
        tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, path.c_str());
        benchmark::DoNotOptimize(shapes.data());
    }
}

// GLOBAL loaded on the worker while the main thread keeps polling as the
// frame loop does, against the same files decoded directly. Counters, in
// milliseconds per load unless said otherwise:
//   threaded_ms   request to callback;
//   worker_ms     request to the Update that finishes the load (the decoding);
//   upload_ms     that Update: join, merge, GL upload, callback;
//   direct_ms     the same files through SDL_image and tinyobjloader alone;
//   ratio         threaded_ms / direct_ms; decode_ratio worker_ms / direct_ms;
//   max_stall_ms  the longest single Update of the run: the frame the upload
//                 costs the main thread.
void BM_ThreadedSectionLoad(benchmark::State& state) {
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("res/manifest.json not found above the working directory or the binary");
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video: the upload needs a GL context");
        return;
    }
    WindowWidth = 64;
    WindowHeight = 48;
    if (CreateWindowAndContext() != 0) {
        state.SkipWithError("no GL 3.2 context");
        SDL_Quit();
        return;
    }
    const SectionFiles files = FilesOf("GLOBAL");
    ResourceManager manager;
    manager.ReadManifest("res/manifest.json");

    double threadedTotal = 0, mainTotal = 0, directTotal = 0, maxStall = 0, firstStall = 0;
    bool firstRun = true;
    for (auto _ : state) {
        manager.ReadSections("res/sections.json");  // Release forgets the sections
        bool called = false;
        const auto start = Clock::now();
        manager.LoadSectionMultithreaded("GLOBAL", new Callback([&] { called = true; }));
        while (!called) {
            const auto before = Clock::now();
            manager.Update();
            const double stall = Milliseconds(Clock::now() - before);
            mainTotal += stall;
            // The process's first uploads pay the driver's one-time set-up.
            double& worst = firstRun ? firstStall : maxStall;
            worst = std::max(worst, stall);
            if (!called) std::this_thread::yield();
        }
        firstRun = false;
        threadedTotal += Milliseconds(Clock::now() - start);

        const auto directStart = Clock::now();
        DecodeDirectly(files);
        directTotal += Milliseconds(Clock::now() - directStart);

        state.PauseTiming();
        manager.Release();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["threaded_ms"] = threadedTotal / n;
    state.counters["main_ms"] = mainTotal / n;
    state.counters["direct_ms"] = directTotal / n;
    state.counters["ratio"] = directTotal > 0 ? threadedTotal / directTotal : 0;
    state.counters["max_stall_ms"] = maxStall;
    state.counters["first_run_stall_ms"] = firstStall;
    state.counters["files"] = static_cast<double>(files.images.size() + files.models.size());

    DestroyWindowAndContext();
    SDL_Quit();
}
BENCHMARK(BM_ThreadedSectionLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
