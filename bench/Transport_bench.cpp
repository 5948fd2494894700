// What the exterior's vehicles cost per frame under the hidden GL context:
// a popped-up bridge and a raised cable-car line whose cabin runs, updated
// together (their twelve cables' steps and tube uploads, the sections'
// matrices and cable ends, the towers' wheels, lights and shaders, the
// cabin's run), beside the same twelve cables as bare ropes; and a 9 x 5
// flag beside a cloth of that grid. Each pair runs in the same process,
// one after the other.
// Targets: the vehicles within 1.3 times their bare ropes; the flag within
// 1.1 times its cloth.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "nature/Cloth.h"
#include "nature/Flag.h"
#include "nature/Rope.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "world/CableCar.h"
#include "world/PopupBridge.h"
#include "world/PopupCableCar.h"

namespace {

constexpr float kDt = 0.016f;

struct Vehicles {
    Vehicles() {
        ok = context.ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        ShaderLibrary::GetInstance()->BuildShaders();
        bridge = std::make_unique<PopupBridge>(nullptr, 3.14159265f);
        bridge->SetPosition(-345.0f, 420.0f, 600.0f);
        bridge->PopUp(true);
        line = std::make_unique<PopupCableCar>(0.0f, nullptr, false);
        line->Raise(true);
        line->StartCars();
        // The same cables as bare ropes: the bridge's eight and the line's
        // four, set up alike.
        for (const std::vector<Rope*>* cables : {&bridge->GetRopes(), &line->GetRopes()}) {
            for (const Rope* cable : *cables) {
                RopeParameters params;
                params.start = cable->start;
                params.end = cable->end;
                params.thickness = cable->thickness;
                params.swayMagnitude = cable->swayMagnitude;
                params.swayTurnSpeed = cable->swayTurnSpeed;
                params.gravityMagnitude = cable->gravityMagnitude;
                // As many particles as the cable, at its present rest length.
                auto rope = std::make_unique<Rope>();
                const float pieces = static_cast<float>(cable->particles.size()) - 0.5f;
                rope->Setup(cable->length, cable->length / pieces, params);
                rope->connectionLength = cable->connectionLength;
                ropes.push_back(std::move(rope));
            }
        }
    }
    ~Vehicles() {
        bridge.reset();
        line.reset();
        ropes.clear();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    HiddenContext context{64, 64};
    bool ok = false;
    std::unique_ptr<PopupBridge> bridge;
    std::unique_ptr<PopupCableCar> line;
    std::vector<std::unique_ptr<Rope>> ropes;
};

Vehicles& Shared() {
    static Vehicles vehicles;
    return vehicles;
}

void BM_BridgeAndCableCarFrame(benchmark::State& state) {
    Vehicles& v = Shared();
    if (!v.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    for (auto _ : state) {
        v.bridge->Update(kDt);
        v.line->Update(kDt);
        benchmark::DoNotOptimize(v.line->GetCar()->position);
    }
    state.counters["cables"] = static_cast<double>(v.bridge->GetRopes().size() + v.line->GetRopes().size());
    size_t particles = 0;
    for (const std::vector<Rope*>* cables : {&v.bridge->GetRopes(), &v.line->GetRopes()})
        for (const Rope* cable : *cables) particles += cable->particles.size();
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_BridgeAndCableCarFrame)->Unit(benchmark::kMicrosecond);

void BM_TheirCablesAsBareRopes(benchmark::State& state) {
    Vehicles& v = Shared();
    if (!v.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    for (auto _ : state) {
        for (auto& rope : v.ropes) rope->Update(kDt);
        benchmark::DoNotOptimize(v.ropes.front()->particles.data());
    }
    state.counters["cables"] = static_cast<double>(v.ropes.size());
    size_t particles = 0;
    for (auto& rope : v.ropes) particles += rope->particles.size();
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_TheirCablesAsBareRopes)->Unit(benchmark::kMicrosecond);

template <class Kind>
void UpdateGrid(benchmark::State& state, Kind& grid) {
    for (auto _ : state) {
        grid.Update(kDt);
        benchmark::DoNotOptimize(grid.particles.data());
    }
}

void BM_FlagUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    Flag flag;
    flag.SetParameters(0.005f, 9, 5, 0.001f, 0.1f, false);
    UpdateGrid(state, flag);
}
BENCHMARK(BM_FlagUpdate)->Unit(benchmark::kMicrosecond);

void BM_ClothOfTheFlagsGrid(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    Cloth cloth;
    cloth.SetParameters(0.005f, 9, 5, 0.001f, 0.1f);
    UpdateGrid(state, cloth);
}
BENCHMARK(BM_ClothOfTheFlagsGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
