#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameIO.h"

namespace {

// Loading a save of N entries: one pass over the text plus the map
// insertions, so the time per entry must stay flat as N grows.
void BM_GameIOLoad(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/harrowtone-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string directory = std::string(pattern) + "/";

    std::string text;
    for (int i = 0; i < entries; ++i) {
        const char* values[] = {"true", "0.500000", "42", "room_x"};
        text += "KEY_" + std::to_string(i) + " " + values[i % 4] + "\r";
    }
    text.pop_back();
    if (FILE* f = std::fopen((directory + "save").c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    GameIO store(directory, "save");
    for (auto _ : state) benchmark::DoNotOptimize(store.Load());
    state.SetComplexityN(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));

    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_GameIOLoad)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oNLogN);

}  // namespace
