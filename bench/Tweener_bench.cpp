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

// Clearing a scene of 1,000 entities while 10,000 other tweens run: each
// entity cancels the tweens of its nine transform floats, as its destructor
// does, and one of them is really moving.
void BM_TweenerRemoveEntityTweens(benchmark::State& state) {
    constexpr int kEntities = 1000;
    constexpr int kFloatsPerEntity = 9;
    Tweener engine;
    TweenOwner owner;
    std::vector<float> running(kRunningTweens, 0.0f);
    for (float& value : running) Tween::To({{&value, 1.0f}}, 0, 2, 0.0f, nullptr, &engine, 1.0e6f, &owner);
    std::vector<float> entities(kEntities * kFloatsPerEntity, 0.0f);
    double now = 1000.0;
    engine.Update(now);
    for (auto _ : state) {
        state.PauseTiming();
        for (int e = 0; e < kEntities; ++e)
            Tween::To({{&entities[e * kFloatsPerEntity], 1.0f}}, 0, 2, 0.0f, nullptr, &engine, 1.0e6f, &owner);
        state.ResumeTiming();
        for (float& value : entities) engine.RemoveTweensOf(&value);
        state.PauseTiming();
        now += 1.0;
        engine.Update(now);  // drops the cancelled ones
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_TweenerRemoveEntityTweens)->Unit(benchmark::kMillisecond);

}  // namespace
