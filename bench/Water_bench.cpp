// What the credits' water costs per frame: LowPolyWater::Update of its
// 48 x 48 grid (13,254 vertices: the Gerstner and circular waves, the facet
// normals and both uploads), beside a bare loop writing as many vertices
// with one sine each and no upload. The whole update should stay under
// 1 ms per frame on llvmpipe.
//
// And what the cylinder factory's basin room costs per frame in its water,
// under the hidden GL context: the 20 x 6 x 8 volume (its texture coordinates
// rewritten and uploaded, its surface placed, its fog and specks), the
// surface over the basin, the column pouring in (its coordinates and its
// wobbled positions, a sine per vertex, both uploaded) and the two drains.
// Beside it, in the same run, a bare loop of the same rewrites, sines and
// uploads through raw GL calls into arrays of the same sizes.
// Target (Release): the basin within 1.3 times the bare loop. The volume's
// specks wander and turn every frame, so the bare loop also moves as many
// points by the same three sines and builds each one's matrix.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "ContentContext.h"
#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "effects/TwinkleVolume.h"
#include "nature/Drain.h"
#include "nature/InteriorWaterSurface.h"
#include "nature/LowPolyWater.h"
#include "nature/WaterColumn.h"
#include "nature/WaterVolume.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"

namespace {

constexpr float kDt = 0.016f;

void BM_CreditsWaterUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return;
    }
    {
        LowPolyWater water(48, 48, 0.0f, 0.1f, 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 24.0f, 24.0f, 0.0f);
        for (auto _ : state) {
            water.Update(kDt);
            benchmark::DoNotOptimize(water.GetDisplacedPositions().data());
        }
        state.counters["vertices"] = static_cast<double>(water.GetDisplacedPositions().size() / 3);
    }
}
BENCHMARK(BM_CreditsWaterUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareVertexLoop(benchmark::State& state) {
    const size_t vertices = 6 * 47 * 47;
    std::vector<float> out(vertices * 3);
    float t = 0.0f;
    for (auto _ : state) {
        t -= kDt;
        for (size_t v = 0; v < vertices; ++v) {
            const float x = static_cast<float>(v % 48), z = static_cast<float>(v / 288);
            out[v * 3] = x;
            out[v * 3 + 1] = std::sin(x + z + t);
            out[v * 3 + 2] = z;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareVertexLoop)->Unit(benchmark::kMicrosecond);


// The basin as the room lays it out: a parent standing for the room.
struct Basin {
    Entity3D room;
    WaterVolume* volume = nullptr;
    WaterColumn* column = nullptr;

    Basin() {
        volume = new WaterVolume(glm::vec3(20.0f, 6.0f, 8.0f), 4, 0.025f, -0.0125f, 0.125f, 8.0f, 1.0f);
        volume->SetPosition(-35.0f, -30.0f, -4.0f);
        room.AddChild(volume);
        auto* surface = new InteriorWaterSurface(4, glm::vec2(20.0f, 8.0f));
        surface->SetPosition(-35.0f, -24.5f, -4.0f);
        room.AddChild(surface);
        column = new WaterColumn("waterColumn_displace", 1.0f, 1.0f, 18.0f, 60.0f);
        column->SetPosition(-44.0f, -18.0f, -2.0f);
        column->SetScale(2.0f, 12.0f, 2.0f);
        room.AddChild(column);
        for (float x : {-41.0f, -29.0f}) {
            auto* drain = new Drain(true);
            drain->SetPosition(x, -29.5f, -1.0f);
            room.AddChild(drain);
        }
    }
    size_t VolumeFloats() const { return volume->model ? volume->model->mesh->texCoords.size() : 0; }
    size_t ColumnVertices() const { return column->model ? column->model->mesh->positions.size() / 3 : 0; }
};

// The basin's update as a room runs it: the volume with its surface, fog
// and specks, the column and the two drains.
void BM_BasinWaterUpdate(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!PrepareContent(state, hidden)) return;
    {
        Basin basin;
        basin.volume->filledAmount = 0.5f;
        state.counters["specks"] = static_cast<double>(basin.volume->twinkleVolume->TwinkleCount());
        for (auto _ : state) {
            basin.room.Update(kDt);
            benchmark::DoNotOptimize(basin.volume->GetTextureCoordinates().data());
        }
        state.counters["volumeFloats"] = static_cast<double>(basin.VolumeFloats());
        state.counters["columnVertices"] = static_cast<double>(basin.ColumnVertices());
    }
    ReleaseContent();
}
BENCHMARK(BM_BasinWaterUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the volume's coordinates and the column's coordinates and
// wobbled positions computed into plain arrays of the same sizes, with the
// same sine per vertex, and uploaded whole with one glBufferData each.
void BM_BareBasinLoop(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!PrepareContent(state, hidden)) return;
    size_t volumeFloats = 0, columnVertices = 0, specks = 0;
    {
        Basin sizes;
        volumeFloats = sizes.VolumeFloats();
        columnVertices = sizes.ColumnVertices();
        specks = sizes.volume->twinkleVolume->TwinkleCount();
    }
    ReleaseContent();
    std::vector<float> volumeIn(volumeFloats, 1.0f), volumeOut(volumeFloats);
    std::vector<float> columnUv(columnVertices * 2, 0.5f), columnUvOut(columnVertices * 2);
    std::vector<float> columnIn(columnVertices * 3, 0.25f), columnOut(columnVertices * 3);
    std::vector<float> speckPhase(specks, 0.5f), speckTurn(specks, 0.0f);
    std::vector<glm::mat4> speckMatrices(specks);
    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    auto upload = [](GLuint buffer, const std::vector<float>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
    };
    float scroll = 0.0f, elapsed = 0.0f;
    for (auto _ : state) {
        scroll += 0.025f * kDt;
        elapsed += kDt;
        const float shown = static_cast<float>(0.025 + (1.0 - std::cos(3.141592653589793 * 0.5)) / 2.0);
        for (size_t i = 0; i + 1 < volumeFloats; i += 2) {
            volumeOut[i] = (volumeIn[i] == 0.0f ? 0.0f : 0.125f * 3.15f) + scroll;
            volumeOut[i + 1] = (volumeIn[i + 1] == 0.0f ? 0.0f : 0.125f * 20.0f) + shown - scroll;
        }
        upload(buffers[0], volumeOut);
        for (size_t i = 0; i + 1 < columnUv.size(); i += 2) {
            columnUvOut[i] = (2.0f / 60.0f) * columnUv[i] - elapsed;
            columnUvOut[i + 1] = (12.0f / 60.0f) * columnUv[i + 1] - elapsed;
        }
        upload(buffers[1], columnUvOut);
        for (size_t v = 0; v + 2 < columnIn.size(); v += 3) {
            const float w = 1.0f + 0.15f * std::sin(16.0f * columnIn[v + 1] + 12.0f * elapsed);
            columnOut[v] = columnIn[v] * w;
            columnOut[v + 1] = columnIn[v + 1];
            columnOut[v + 2] = columnIn[v + 2] * w;
        }
        upload(buffers[2], columnOut);
        for (size_t k = 0; k < specks; ++k) {
            speckTurn[k] += 0.5f * kDt;
            speckPhase[k] += 0.25f * kDt * 0.25f;
            const float p = speckPhase[k];
            const glm::vec3 place =
                glm::vec3(1.0f, 2.0f, 3.0f) + glm::vec3(std::sin(0.9f * p), std::cos(1.3f * p), std::sin(0.7f * p));
            speckMatrices[k] = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), place), speckTurn[k],
                                                      glm::vec3(0.0f, 1.0f, 0.0f)),
                                          glm::vec3(0.05f));
        }
        benchmark::DoNotOptimize(speckMatrices.data());
        benchmark::DoNotOptimize(volumeOut.data());
        benchmark::DoNotOptimize(columnOut.data());
    }
    glDeleteBuffers(3, buffers);
    state.counters["volumeFloats"] = static_cast<double>(volumeFloats);
    state.counters["columnVertices"] = static_cast<double>(columnVertices);
}
BENCHMARK(BM_BareBasinLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
