// What a morph colony costs per frame under the hidden GL context: a
// colony of dimension 8 (296 cubes) asked to morph every second, each morph
// a second long, so nearly every cube is always morphing: the tween engine's
// step, then MorphColony::Update (the material handed on, each cube's wait
// and choice, and for every cube whose corners moved, a step's or a fold's,
// its 36-vertex mesh rebuilt and its two streams uploaded). Beside it, in the same run, a bare loop that moves 296
// sets of eight corners, builds all 296 meshes and uploads them through
// the same GL wrappers (raw calls would leave the wrappers' cache of
// bindings wrong for the other side). Each side timed in turn, each first in every other
// iteration. Target (Release): within 1.5 times ("ratio").
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "BenchTiming.h"
#include "HiddenContext.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "effects/MorphColony.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kDimension = 8;
constexpr int kCubes = 296;
constexpr int kVertices = 36;

// The bare side's cube: its corners, its CPU streams and its GL names.
struct BareCube {
    glm::vec3 corners[8];
    std::vector<float> positions = std::vector<float>(kVertices * 3);
    std::vector<float> normals = std::vector<float>(kVertices * 3);
    GLuint vertexArray = 0, positionBuffer = 0, normalBuffer = 0;
};

// The sides of a cube: two triangles and the corners of the side's normal.
const int kTriangles[6][6] = {{0, 3, 1, 1, 3, 2}, {1, 2, 5, 5, 2, 6}, {5, 6, 4, 4, 6, 7},
                              {4, 7, 0, 0, 7, 3}, {4, 0, 5, 5, 0, 1}, {3, 7, 2, 2, 7, 6}};
const int kNormalCorners[6][3] = {{2, 1, 0}, {6, 5, 1}, {7, 4, 5}, {3, 0, 4}, {1, 5, 4}, {3, 7, 6}};

void BM_MorphColonyAgainstBareMeshes(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        MorphColony colony(kDimension, 0.0f, 1.0f, 1.0f, 1);
        if (colony.children.size() != static_cast<size_t>(kCubes)) {
            state.SkipWithError("the colony did not build 296 cubes");
            return;
        }
        double clock = 1.0e9;
        Tweener::GetInstance()->Update(clock);
        const auto colonyFrame = [&] {
            Tweener::GetInstance()->Update(clock += 1000.0 * kDt);
            colony.Update(kDt);
        };
        // Into the run: every cube asked, most of them morphing.
        for (int i = 0; i < 90; ++i) colonyFrame();

        std::vector<BareCube> bare(kCubes);
        for (BareCube& cube : bare) {
            GL::GenVertexArrays(&cube.vertexArray);
            GL::GenBuffers(&cube.positionBuffer);
            GL::GenBuffers(&cube.normalBuffer);
        }
        float time = 0.0f;
        const auto bareFrame = [&] {
            time += kDt;
            for (size_t c = 0; c < bare.size(); ++c) {
                BareCube& cube = bare[c];
                // The tweens' work: every corner eased somewhere.
                const float s = 0.5f + 0.1f * std::sin(time + static_cast<float>(c));
                for (int i = 0; i < 8; ++i)
                    cube.corners[i] = glm::vec3(i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s);
                float* p = cube.positions.data();
                float* n = cube.normals.data();
                for (int side = 0; side < 6; ++side) {
                    const glm::vec3& o = cube.corners[kNormalCorners[side][2]];
                    const glm::vec3 normal = glm::cross(cube.corners[kNormalCorners[side][0]] - o,
                                                        cube.corners[kNormalCorners[side][1]] - o);
                    for (int corner : kTriangles[side]) {
                        const glm::vec3& v = cube.corners[corner];
                        *p++ = v.x;
                        *p++ = v.y;
                        *p++ = v.z;
                        *n++ = normal.x;
                        *n++ = normal.y;
                        *n++ = normal.z;
                    }
                }
                GL::BindVertexArray(cube.vertexArray);
                GL::BindArrayBuffer(cube.normalBuffer);
                GL::BufferData(GL_ARRAY_BUFFER, kVertices * 3 * sizeof(float), cube.normals.data(), GL_STATIC_DRAW);
                GL::BindArrayBuffer(cube.positionBuffer);
                GL::BufferData(GL_ARRAY_BUFFER, kVertices * 3 * sizeof(float), cube.positions.data(),
                               GL_STATIC_DRAW);
            }
            GL::BindVertexArray(0);
            benchmark::DoNotOptimize(bare.data());
        };
        TimeAgainstReference<CpuSide>(state, "colony", colonyFrame, "bare", bareFrame);

        for (BareCube& cube : bare) {
            GL::DeleteBuffers(&cube.positionBuffer);
            GL::DeleteBuffers(&cube.normalBuffer);
            GL::DeleteVertexArrays(&cube.vertexArray);
        }
    }
}
BENCHMARK(BM_MorphColonyAgainstBareMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
