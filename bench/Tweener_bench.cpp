#include <benchmark/benchmark.h>

#include <vector>

#include "app/Tween.h"
#include "app/TweenOwner.h"
#include "app/Tweener.h"

namespace {

const int kRunningTweens = 10000;

// Cost per running tween per frame: 10,000 floats eased along one curve
// (the argument), each tween owned as game objects own theirs. The duration
// outlasts any run, so every update eases every tween.
void BM_TweenerUpdateRunning(benchmark::State& state) {
    const int curve = static_cast<int>(state.range(0));
    Tweener engine;
    TweenOwner owner;
    std::vector<float> values(kRunningTweens, 0.0f);
    for (float& value : values) {
        Tween::To({{&value, 1.0f}}, curve, 2, 0.0f, nullptr, &engine, 1.0e6f, &owner);
    }
    double now = 1000.0;
    engine.Update(now);
    for (auto _ : state) {
        now += 1.0;
        engine.Update(now);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRunningTweens);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRunningTweens,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenerUpdateRunning)->Arg(0)->Arg(4)->Arg(6)->ArgName("curve");

}  // namespace
