// What the doors of a room cost per frame: eight doors of the moving kinds
// updated (posed from a changing openness; the roll doors re-upload their
// texture coordinates into the hidden GL context), beside eight plain
// entities with as many children each, in the same run. "per_door" is the
// time per door (or per plain entity tree) and frame.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0: the driver
// keeps allocations for the whole process.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/Tweener.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"
#include "world/Door.h"

namespace {

namespace ED = EnumDefinitions;

const ED::HingeType kMovingKinds[] = {ED::SWING_LEFT_IN, ED::SWING_RIGHT_OUT, ED::ROLLUP, ED::ROLLDOWN,
                                      ED::HEAVY_RIGHT, ED::DUCT, ED::ELEVATOR, ED::SEWER};
constexpr int kDoors = 8;

int CountDescendants(Entity* e) {
    int n = 0;
    for (Entity* child : e->children) n += 1 + CountDescendants(child);
    return n;
}

void ReportPerDoor(benchmark::State& state) {
    state.counters["per_door"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDoors,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Both halves of the run share one context and one door set, so the plain
// trees have exactly the doors' shape.
struct DoorRoom {
    DoorRoom() {
        ok = context.ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        for (ED::HingeType kind : kMovingKinds) {
            auto* door = new Door("");
            door->Setup(kind, 0, nullptr, -1, 0, 0, 0, "");
            doors.emplace_back(door);
            auto* plain = new Entity3D();
            const int parts = CountDescendants(door);
            for (int i = 0; i < parts; ++i) plain->AddChild(new Entity3D());
            plains.emplace_back(plain);
        }
    }
    ~DoorRoom() {
        doors.clear();
        plains.clear();
        ResourceManager::GetInstance()->Release();
    }
    HiddenContext context{64, 64};
    bool ok = false;
    std::vector<std::unique_ptr<Door>> doors;
    std::vector<std::unique_ptr<Entity3D>> plains;
};

DoorRoom& Room() {
    static DoorRoom room;
    return room;
}

void BM_UpdateMovingDoors(benchmark::State& state) {
    DoorRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    double clock = 1.0e9;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        const float openness = 0.5f + 0.5f * std::sin(t);
        for (auto& door : room.doors) {
            door->openness = openness;
            door->Update(0.016f);
        }
        Tweener::GetInstance()->Update(clock += 16.0);
    }
    glFinish();
    ReportPerDoor(state);
}
BENCHMARK(BM_UpdateMovingDoors);

void BM_UpdatePlainEntities(benchmark::State& state) {
    DoorRoom& room = Room();
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        for (auto& plain : room.plains) {
            plain->rotation.y = t;
            plain->Update(0.016f);
        }
        benchmark::ClobberMemory();
    }
    ReportPerDoor(state);
}
BENCHMARK(BM_UpdatePlainEntities);

}  // namespace
