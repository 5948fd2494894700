#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RepositoryRoot.h"
#include "render/Camera3D.h"
#include "render/ModelData.h"
#include "scene/CollisionShape.h"
#include "states/FirstPersonWalker.h"
#include "world/HeightArea.h"

namespace {

// The shipped plateau's walls and grounds, read as the level reads them but
// without a window: the outlines straight from their model files.
struct Plateau {
    Plateau() {
        if (!EnterRepositoryRoot()) std::fprintf(stderr, "FirstPerson_bench: no repository root found.\n");
        for (const char* name : {"plateau_walls_outer", "plateau_wall_court", "plateau_plinths",
                                 "plateau_bigdoor_block"}) {
            ModelData model;
            model.Load(false, std::string("res/models/") + name + ".obj");
            owned.push_back(std::make_unique<CollisionShape>(""));
            for (const ObjShape& shape : model.shapes) {
                std::vector<glm::vec2> outline;
                const std::vector<float>& p = shape.mesh.positions;
                for (size_t i = 0; i + 2 < p.size(); i += 3) outline.emplace_back(p[i], p[i + 2]);
                owned.back()->outlines.push_back(outline);
            }
        }
        areas.emplace_back("plateau_dais");
        areas.back().positionX = 0.0f;
        areas.back().positionZ = -170.0f;
        areas.emplace_back("plateau_ground");
    }
    std::vector<std::unique_ptr<CollisionShape>> owned;
    std::vector<HeightArea> areas;
};

// The eye walks forward from just before lock 1's post, so one shape
// touches it every frame, and starts again there each frame.
const glm::vec3 kStart(0.5f, 12.0f, 7.0f);

// A walking frame of the area: look, step, ground, and the four shapes.
void BM_WalkingFrame(benchmark::State& state) {
    Plateau plateau;
    Camera3D camera;
    FirstPersonWalker walker;
    walker.yaw = -1.5707963f;
    FirstPersonInput input;
    input.forward = true;
    for (auto _ : state) {
        camera.targetPosition = kStart;
        walker.UpdateMovement(camera, input, 1.0f / 60.0f, plateau.areas, false, false);
        walker.ResolveCollisions(camera, plateau.owned, false, false, 0);
        benchmark::DoNotOptimize(camera.position);
    }
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same ground and Collide calls at the same point, nothing
// else.
void BM_BareGroundAndCollide(benchmark::State& state) {
    Plateau plateau;
    for (auto _ : state) {
        float x = kStart.x, z = kStart.z - 22.0f / 60.0f;
        const float ground = HeightArea::GroundHeight(plateau.areas, kStart.x, kStart.z, 12.0f);
        for (const auto& shape : plateau.owned) {
            const auto contact = shape->Collide(5.0f, x, z);
            if (contact && contact->depth > 0.001f) {
                x += contact->normalX * contact->depth * 0.5f;
                z += contact->normalZ * contact->depth * 0.5f;
            }
        }
        benchmark::DoNotOptimize(ground);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_BareGroundAndCollide)->Unit(benchmark::kMicrosecond);

}  // namespace
