// What a twinkle volume of 2,000 twinkles costs per frame under the hidden
// GL context: its update (every twinkle's turn and wander) and its draw
// (every twinkle's matrix, its four columns copied and uploaded whole, one
// instanced call of "DiffVal_Unlit_Instanced"). Beside it, in the same run,
// a bare loop of the same work on plain arrays: the same turn, wander and
// glm matrix per twinkle, the same four uploads and one instanced call of
// the same program, through the same GL wrappers (raw calls would leave the
// wrappers' cache of bindings wrong for the other side). Each side timed in
// turn with the GPU finished, each first in every other iteration.
// Target (Release): within 1.5 times ("ratio").
// In a sanitized build run it with ASAN_OPTIONS=detect_leaks=0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "BenchTiming.h"
#include "ContentContext.h"
#include "effects/Twinkle.h"
#include "effects/TwinkleVolume.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTwinkles = 2000;

// The bare side's twinkle: what the entity keeps of it, flat.
struct BareTwinkle {
    glm::vec3 basePoint, position, rotation, scale;
    float phase, radius, speed;
};

void BM_TwinklesAgainstBareLoop(benchmark::State& state) {
    HiddenContext hidden(64, 64);
    if (!PrepareContent(state, hidden)) return;
    {
        SceneManager scene;
        scene.projectionMatrix = glm::perspective(0.8f, 1.0f, 0.5f, 500.0f);
        scene.viewMatrix = glm::lookAt(glm::vec3(0.0f, 0.0f, -30.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        auto* volume = new TwinkleVolume();
        volume->width = 20.0f, volume->height = 10.0f, volume->depth = 10.0f, volume->density = 1.0f;
        volume->twinkleScale = 0.1f;
        volume->Generate();
        scene.AddEntity3D(volume);
        if (volume->TwinkleCount() != static_cast<size_t>(kTwinkles)) {
            state.SkipWithError("the volume did not make 2,000 twinkles");
            return;
        }
        const auto volumeFrame = [&] {
            volume->Update(kDt);
            volume->Draw(0);
        };

        std::vector<BareTwinkle> bare(kTwinkles);
        for (int i = 0; i < kTwinkles; ++i) {
            const auto* twinkle = static_cast<const Twinkle*>(volume->children[static_cast<size_t>(i)]);
            bare[static_cast<size_t>(i)] = {twinkle->basePoint, twinkle->position, twinkle->rotation,
                                            twinkle->scale, twinkle->phase, twinkle->radius, twinkle->speed};
        }
        std::vector<glm::vec4> columns[4];
        for (auto& column : columns) column.resize(kTwinkles);
        Shader* shader = ShaderLibrary::GetInstance()->GetShader("DiffVal_Unlit_Instanced");
        GLuint vertexArray = 0, quad = 0, indices = 0, buffers[4] = {0, 0, 0, 0};
        GL::GenVertexArrays(&vertexArray);
        GL::BindVertexArray(vertexArray);
        const float corners[18] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        const unsigned int order[6] = {0, 1, 2, 3, 4, 5};
        GL::GenBuffers(&quad);
        GL::BindArrayBuffer(quad, true);
        GL::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        const GLint position = shader->GetAttributeLocation("vertexPositionAttribute");
        GL::EnableVertexAttribArray(static_cast<GLuint>(position));
        GL::VertexAttribPointer(static_cast<GLuint>(position), 3, 0);
        GL::GenBuffers(&indices);
        GL::BindElementArrayBuffer(indices);
        GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(order), order, GL_STATIC_DRAW);
        const char* keys[4] = {"modelMatrixA", "modelMatrixB", "modelMatrixC", "modelMatrixD"};
        for (int c = 0; c < 4; ++c) {
            GL::GenBuffers(&buffers[c]);
            GL::BindArrayBuffer(buffers[c], true);
            const GLint location = shader->GetAttributeLocation(keys[c]);
            GL::EnableVertexAttribArray(static_cast<GLuint>(location));
            GL::VertexAttribPointer(static_cast<GLuint>(location), 4, 16);
            GL::SetInstancedAttribute(static_cast<GLuint>(location));
        }
        GL::BindVertexArray(0);
        const glm::mat4 parent = volume->modelMatrix;
        const auto bareFrame = [&] {
            for (size_t i = 0; i < bare.size(); ++i) {
                BareTwinkle& t = bare[i];
                t.rotation.y += 0.5f * kDt;
                t.phase += 0.25f * kDt * t.speed;
                t.position = t.basePoint + t.radius * glm::vec3(std::sin(0.9f * t.phase), std::cos(1.3f * t.phase),
                                                                std::sin(0.7f * t.phase));
                glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position);
                m = glm::rotate(m, t.rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
                m = glm::rotate(m, t.rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
                m = parent * glm::scale(m, t.scale);
                for (int c = 0; c < 4; ++c) columns[c][i] = m[c];
            }
            for (int c = 0; c < 4; ++c) {
                GL::BindArrayBuffer(buffers[c], true);
                GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTwinkles * sizeof(glm::vec4)),
                               columns[c].data(), GL_STATIC_DRAW);
            }
            GL::UseProgram(shader->GetProgram());
            GL::BindVertexArray(vertexArray);
            GL::UniformMatrix4fv(shader->GetUniformLocation("projectionMatrixUniform"),
                                 glm::value_ptr(scene.projectionMatrix));
            GL::UniformMatrix4fv(shader->GetUniformLocation("viewMatrixUniform"), glm::value_ptr(scene.viewMatrix));
            GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), 1.0f, 1.0f, 1.0f, 1.0f);
            GL::BindElementArrayBuffer(indices);
            GL::DrawElementsInstanced(6, kTwinkles);
            GL::BindVertexArray(0);
            benchmark::DoNotOptimize(columns[0].data());
        };
        TimeAgainstReference<TimedSide>(state, "volume", volumeFrame, "bare", bareFrame);
        state.counters["twinkles"] = static_cast<double>(volume->DrawnCount());

        GL::DeleteVertexArrays(&vertexArray);
        for (GLuint* buffer : {&quad, &indices, &buffers[0], &buffers[1], &buffers[2], &buffers[3]})
            GL::DeleteBuffers(buffer);
    }
    ReleaseContent();
}
BENCHMARK(BM_TwinklesAgainstBareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
