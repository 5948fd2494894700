// What the tundra's snow costs per frame: its 1,280 flakes (40 x 40 x 40 at
// 0.02) updated and drawn in a scene under the hidden GL context: each
// flake's fall, flutter and wrap, its matrix, the four column uploads and
// the one instanced draw. Beside it, in the same run, a bare loop of the
// same sway, wrap and matrices over plain arrays, the same four uploads
// and one raw instanced draw of the same shader.
// Target (Release): the snow within 1.5 times the bare loop.
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "ContentContext.h"
#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "app/Random.h"
#include "nature/SnowVolume.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

namespace {

// One fixed step of 16 ms for both benchmarks, so the simulated motion per iteration does not
// depend on how long an iteration takes.
constexpr float kDt = 0.016f;
constexpr int kSide = 40;
constexpr float kDensity = 0.02f;

// Gives both benchmarks the same view, aimed at the point (0, 10, 0) on which the snow is centred.
// The matrices are stored in the scene by hand because neither benchmark runs the scene's own
// update or render.
void Look(SceneManager& scene) {
    scene.camera3D.Set(1.0f, glm::vec3(0.0f, 10.0f, -30.0f), glm::vec3(0.0f, 10.0f, 0.0f));
    scene.viewMatrix = scene.camera3D.GetViewMatrix();
    scene.projectionMatrix = scene.camera3D.GetProjectionMatrix();
}

void BM_TundraSnow(benchmark::State& state) {
    HiddenContext hidden(256, 256);
    if (!PrepareContent(state, hidden)) return;
    {
        // The inner scope destroys the scene before ReleaseContent runs and while the hidden
        // context still exists.
        SceneManager scene;
        scene.Init();
        auto* snow = new SnowVolume(kSide, kSide, kSide, kDensity);
        snow->Generate();
        snow->SetPosition(0.0f, 10.0f, 0.0f);
        scene.AddEntity3D(snow);
        Look(scene);
        glViewport(0, 0, 256, 256);
        for (auto _ : state) {
            // The volume is updated and drawn directly, not through the scene, so the timing holds
            // the snow alone. glFinish then makes each iteration wait for the GPU work it queued.
            snow->Update(kDt);
            snow->Draw(0);
            glFinish();
        }
        state.counters["flakes"] = static_cast<double>(snow->LeafTotal());
    }
    ReleaseContent();
}
BENCHMARK(BM_TundraSnow)->Unit(benchmark::kMicrosecond);

// The flakes as plain arrays, moved and drawn as the volume does.
struct BareFlake {
    glm::vec3 position, velocity, rotation;
    // Phase and heading are in radians. Lift is worked out at the end of one frame's sway and
    // spent in the next frame's integration, so it has to be kept per flake.
    float accelerationY, lift, phase, heading, scale;
};

void BM_BareSnowLoop(benchmark::State& state) {
    HiddenContext hidden(256, 256);
    if (!PrepareContent(state, hidden)) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("DiffVal_Unlit_Instanced");
    // Content is already prepared at this point, so this early exit has to release it, unlike the
    // one above.
    if (!shader) {
        state.SkipWithError("no instanced shader");
        ReleaseContent();
        return;
    }
    // 40 * 40 * 40 * 0.02 gives 1280. The product has to stay in single precision: 0.02f is
    // slightly below 0.02, and in double the result would be about 1279.99997, which truncates to
    // 1279.
    const int count = static_cast<int>(std::trunc(float(kSide) * kSide * kSide * kDensity));
    const float half = kSide * 0.5f;
    std::vector<BareFlake> flakes(static_cast<size_t>(count));
    for (BareFlake& f : flakes) {
        f.scale = RandomFloat(0.25f, 0.5f);
        f.position = glm::vec3(RandomFloat(-half, half), RandomFloat(-half, half), RandomFloat(-half, half));
        f.velocity = glm::vec3(0.0f);
        // A quarter turn about x lays the quad, which is built in the xy plane, flat.
        f.rotation = glm::vec3(-1.5707964f, 0.0f, RandomFloat(0.0f, 6.28f));
        // Larger flakes fall faster: scales of 0.25 to 0.5 give -12.5 to -25.
        f.accelerationY = -50.0f * f.scale;
        f.lift = 0.0f;
        f.phase = RandomFloat(0.0f, 6.28f);
        f.heading = RandomFloat(0.0f, 6.28f);
    }
    std::vector<glm::vec4> columns[4];
    for (auto& c : columns) c.resize(flakes.size());

    const float quad[36] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0,
                            0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    // Two triangles make the unit square, and the second pair repeats it with the last two indices
    // of each triangle swapped. The winding is reversed, so one pair faces the viewer from either
    // side.
    const unsigned indices[12] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 11, 10};
    GLuint vertexArray = 0, positions = 0, elements = 0, instanceBuffers[4] = {0, 0, 0, 0};
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &positions);
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    const GLint positionAt = shader->GetAttributeLocation("vertexPositionAttribute");
    glEnableVertexAttribArray(static_cast<GLuint>(positionAt));
    glVertexAttribPointer(static_cast<GLuint>(positionAt), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &elements);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glGenBuffers(4, instanceBuffers);
    const char* names[4] = {"modelMatrixA", "modelMatrixB", "modelMatrixC", "modelMatrixD"};
    for (int c = 0; c < 4; ++c) {
        const GLint at = shader->GetAttributeLocation(names[c]);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[c]);
        glEnableVertexAttribArray(static_cast<GLuint>(at));
        glVertexAttribPointer(static_cast<GLuint>(at), 4, GL_FLOAT, GL_FALSE, 16, nullptr);
        // A divisor of 1 advances the column once per flake instead of once per vertex.
        glVertexAttribDivisor(static_cast<GLuint>(at), 1);
    }
    glBindVertexArray(0);

    SceneManager camera;
    Look(camera);
    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 10.0f, 0.0f));
    glViewport(0, 0, 256, 256);
    for (auto _ : state) {
        for (size_t i = 0; i < flakes.size(); ++i) {
            BareFlake& f = flakes[i];
            // Integrate, sway and lift, wrap, spin.
            const float accumulated = f.accelerationY * kDt + f.lift;
            const float before = f.velocity.y;
            f.velocity.y += accumulated * kDt;
            f.position.y += (before + f.velocity.y) * 0.5f * kDt;
            f.phase += 2.0f * kDt;
            // One subtraction is enough, since the phase grows by only 0.032 a frame.
            if (f.phase > 6.2831853f) f.phase -= 6.2831853f;
            const float s = std::sin(f.phase), d = -7.0f * s * kDt;
            f.position.x += std::cos(f.heading) * d;
            f.position.z += std::sin(f.heading) * d;
            f.rotation.y = 0.45f * s;
            // Lift peaks at 1.15 times the pull of gravity, so a flake is pushed upwards whenever
            // the sine's magnitude exceeds about 0.87.
            f.lift = std::fabs(s) * (-1.15f * f.accelerationY) * kDt;
            // The sides are checked only when a flake leaves the bottom, so it may drift past them
            // while falling. It restarts at the top from rest.
            if (f.position.y < -half) {
                f.velocity.y = 0.0f;
                f.position.y = half;
                if (f.position.x > half) f.position.x = -half;
                if (f.position.x < -half) f.position.x = half;
                if (f.position.z < -half) f.position.z = half;
                if (f.position.z > half) f.position.z = -half;
            }
            // A flake just moved to the top sits exactly at half, so this strict test does not
            // send it back down.
            if (f.position.y > half) f.position.y = -half;
            f.rotation.z += 0.5f * kDt;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), f.position);
            m = glm::rotate(m, f.rotation.x, glm::vec3(1, 0, 0));
            m = glm::rotate(m, f.rotation.y, glm::vec3(0, 1, 0));
            m = glm::rotate(m, f.rotation.z, glm::vec3(0, 0, 1));
            // The parent's translation is applied here on the CPU, so the uploaded columns are
            // already in world space.
            m = parent * glm::scale(m, glm::vec3(f.scale));
            for (int c = 0; c < 4; ++c) columns[c][i] = m[c];
        }
        glUseProgram(shader->GetProgram());
        glBindVertexArray(vertexArray);
        for (int c = 0; c < 4; ++c) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[c]);
            // Each upload replaces the whole store, 1280 * 16 = 20,480 bytes per column. The
            // vertex array refers to the buffers by name, so its attribute setup stays valid.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flakes.size() * sizeof(glm::vec4)),
                         columns[c].data(), GL_STATIC_DRAW);
        }
        glUniformMatrix4fv(shader->GetUniformLocation("projectionMatrixUniform"), 1, GL_FALSE,
                           glm::value_ptr(camera.projectionMatrix));
        glUniformMatrix4fv(shader->GetUniformLocation("viewMatrixUniform"), 1, GL_FALSE,
                           glm::value_ptr(camera.viewMatrix));
        glUniform4f(shader->GetUniformLocation("diffuseValue"), 1.0f, 1.0f, 1.0f, 1.0f);
        glDrawElementsInstanced(GL_TRIANGLES, 12, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(flakes.size()));
        glBindVertexArray(0);
        glFinish();
        benchmark::DoNotOptimize(columns[0].data());
    }
    glDeleteBuffers(4, instanceBuffers);
    glDeleteBuffers(1, &positions);
    glDeleteBuffers(1, &elements);
    glDeleteVertexArrays(1, &vertexArray);
    state.counters["flakes"] = static_cast<double>(flakes.size());
    // The GL wrappers' caches knew none of these raw calls.
    GL::ResetStateCache();
    ReleaseContent();
}
BENCHMARK(BM_BareSnowLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
