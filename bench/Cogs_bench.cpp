// What a gear puzzle costs per frame: 64 interactive gears in one holder,
// each looking among the other 63 for a turning gear that meshes with it,
// beside a reference of the same size done by hand: 64 plain entity
// updates plus the 64 x 64 planar pair tests on plain arrays. Both sides are
// timed frame by frame in one run, each first in every other frame.
// The aim: the gears within 5 times the reference, and under 0.5 ms.
// Run it in a Release build under a display (xvfb-run): the gears take
// their models from the content. On a shared machine read the cpu_ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/EnumDefinitions.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "items/Pickup.h"
#include "puzzles/InteractiveCog.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"

namespace {

constexpr int kCogs = 64;
constexpr float kDt = 1.0f / 60.0f;
// gearLarge at a hundredth: radius 0.82, so neighbours 1.6 apart mesh and
// the next but one do not.
constexpr float kScale = 0.01f;
constexpr float kSpacing = 1.6f;

SoundHandle Silent(const std::string&, int, float, float) { return SoundHandle(); }

struct GearRoom {
    GearRoom() {
        ok = context.ok && EnterRepositoryRoot();
        if (!ok) return;
        EnumDefinitions::Register();
        Pickup::playSound = &Silent;
        // A chain along x, driven from its middle, listed in a shuffled
        // order so that a gear meets its driver anywhere in the list.
        std::vector<int> order(kCogs);
        for (int i = 0; i < kCogs; ++i) order[i] = i;
        unsigned seed = 12345u;
        for (int i = kCogs - 1; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(order[i], order[(seed >> 8) % static_cast<unsigned>(i + 1)]);
        }
        for (int slot : order) {
            auto* cog = new InteractiveCog(slot, false, 0.6981317f, "gearLarge", 2.0f);
            cog->scale = glm::vec3(kScale);
            cog->position = glm::vec3(slot * kSpacing, (slot % 3) * 0.1f, 0.0f);
            cog->selfPowered = slot == kCogs / 2;
            cog->SetRoom(gears.get(), "room_bench", nullptr);
            gears->AddChild(cog);

            auto* plain = new Entity3D();
            plain->scale = cog->scale;
            plain->position = cog->position;
            plains->AddChild(plain);
            x.push_back(cog->position.x);
            y.push_back(cog->position.y);
            radius.push_back(cog->GetRadius());
        }
    }
    ~GearRoom() {
        gears.reset();
        plains.reset();
        Pickup::playSound = &AudioManager::PlaySound;
        ResourceManager::GetInstance()->Release();
    }
    int Driven() const {
        int n = 0;
        for (Entity* child : gears->children) n += static_cast<InteractiveCog*>(child)->IsTurning();
        return n;
    }
    HiddenContext context{64, 64};
    bool ok = false;
    // The holders own their children.
    std::unique_ptr<Entity3D> gears = std::make_unique<Entity3D>();
    std::unique_ptr<Entity3D> plains = std::make_unique<Entity3D>();
    std::vector<float> x, y, radius;
};

void BM_MeshingGearsBesideReference(benchmark::State& state) {
    GearRoom room;
    if (!room.ok) {
        state.SkipWithError("no GL context or content (run under a display, e.g. xvfb-run, in the repository)");
        return;
    }
    double clock = 1.0e9;
    // Let the chain connect outward from its motor before timing.
    for (int i = 0; i < kCogs; ++i) {
        for (Entity* child : room.gears->children) child->Update(kDt);
        Tweener::GetInstance()->Update(clock += 1000.0 * kDt);
    }
    if (room.Driven() != kCogs) {
        state.SkipWithError("the chain of gears did not connect");
        return;
    }
    const auto gearFrame = [&] {
        for (Entity* child : room.gears->children) child->Update(kDt);
    };
    float t = 0.0f;
    const auto referenceFrame = [&] {
        t += kDt;
        for (Entity* child : room.plains->children) {
            static_cast<Entity3D*>(child)->rotation.z = t;
            child->Update(kDt);
        }
        int meshing = 0;
        for (int i = 0; i < kCogs; ++i)
            for (int j = 0; j < kCogs; ++j) {
                const float dx = room.x[i] - room.x[j], dy = room.y[i] - room.y[j];
                const float reach = room.radius[i] + room.radius[j];
                meshing += dx * dx + dy * dy <= reach * reach;
            }
        benchmark::DoNotOptimize(meshing);
    };
    // Neither side draws.
    CpuSide gears, reference;
    long frame = 0;
    for (auto _ : state) {
        Tweener::GetInstance()->Update(clock += 1000.0 * kDt);
        if (frame++ % 2 == 0) {
            gears.Time(gearFrame);
            reference.Time(referenceFrame);
        } else {
            reference.Time(referenceFrame);
            gears.Time(gearFrame);
        }
        benchmark::ClobberMemory();
    }
    if (room.Driven() != kCogs) state.SkipWithError("the chain of gears came apart");
    const double n = static_cast<double>(state.iterations());
    state.counters["gears_ms"] = gears.wall / n * 1e3;
    state.counters["reference_ms"] = reference.wall / n * 1e3;
    state.counters["ratio"] = gears.wall / reference.wall;
    state.counters["cpu_ratio"] = gears.cpu / reference.cpu;
}
BENCHMARK(BM_MeshingGearsBesideReference)->Unit(benchmark::kMillisecond);

}  // namespace
