#include "effects/Twinkle.h"

#include <cmath>

#include "app/Random.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

// Made once per context: a second context (a benchmark's, a test's) knows
// none of the first one's names.
struct SharedQuad {
    bool built = false;
    unsigned generation = 0;
    GLuint vertexArray = 0;
    GLuint positions = 0;
    GLuint indices = 0;
};

SharedQuad& Quad() {
    static SharedQuad quad;
    return quad;
}

constexpr double kTwoPi = 6.283185307179586;
// The wander's three sines (0.9, 1.3 and 0.7 times the phase) all come
// round together every 20 pi of phase: wrapping there changes no place and
// keeps the phase small enough to stay precise in a scene left running.
constexpr double kWanderPeriod = 10.0 * kTwoPi;

}  // namespace

Twinkle::Twinkle() : phase(RandomFloat(0.0f, static_cast<float>(kTwoPi))) {
    material.SetUnlit(true);
    const float turnY = RandomFloat(0.0f, static_cast<float>(kTwoPi));
    const float turnZ = RandomFloat(0.0f, static_cast<float>(kTwoPi));
    rotation = glm::vec3(0.0f, turnY, turnZ);
    drawnInPickingPass = false;
    if (!Quad().built || Quad().generation != GL::ContextGeneration()) BuildSharedQuad();

    auto* mesh = new MeshData();
    mesh->vertexArray = Quad().vertexArray;
    mesh->positionBuffer = Quad().positions;
    mesh->indexBuffer = Quad().indices;
    mesh->indices = {0, 1, 2, 3, 4, 5};
    mesh->extent = 1.0f;
    auto* record = new ModelData();
    record->name = "twinkleQuad";
    record->mesh = mesh;
    model = record;
    modelName = wantedModelName = record->name;
}

Twinkle::~Twinkle() {
    if (model) {
        // Borrowed names: the shared quad must outlive this record.
        if (MeshData* mesh = model->mesh) {
            mesh->vertexArray = 0;
            mesh->positionBuffer = 0;
            mesh->indexBuffer = 0;
            delete mesh;
            model->mesh = nullptr;
        }
        delete model;
        model = nullptr;
    }
}

void Twinkle::BuildSharedQuad() {
    SharedQuad& quad = Quad();
    const unsigned int indices[kQuadIndices] = {0, 1, 2, 3, 4, 5};
    const float positions[18] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    GL::GenVertexArrays(&quad.vertexArray);
    GL::BindVertexArray(quad.vertexArray);
    GL::GenBuffers(&quad.indices);
    GL::GenBuffers(&quad.positions);
    GL::BindElementArrayBuffer(quad.indices);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    GL::BindArrayBuffer(quad.positions, true);
    GL::BufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    quad.built = true;
    quad.generation = GL::ContextGeneration();
}

void Twinkle::ReleaseSharedQuad() {
    SharedQuad& quad = Quad();
    if (quad.vertexArray != 0) GL::DeleteVertexArrays(&quad.vertexArray);
    for (GLuint* buffer : {&quad.positions, &quad.indices})
        if (*buffer != 0) GL::DeleteBuffers(buffer);
    quad = SharedQuad();
}

bool Twinkle::SharedQuadBuilt() { return Quad().built; }

void Twinkle::Update(float dt) {
    Entity3D::Update(dt);
    // A frame time that is no number would leave the speck nowhere for good.
    if (!std::isfinite(dt)) return;
    rotation.y += 0.5f * dt;
    if (std::fabs(rotation.y) > static_cast<float>(kTwoPi))
        rotation.y = static_cast<float>(std::fmod(static_cast<double>(rotation.y), kTwoPi));
    phase += 0.25f * dt * speed;
    if (std::fabs(phase) > static_cast<float>(kWanderPeriod))
        phase = static_cast<float>(std::fmod(static_cast<double>(phase), kWanderPeriod));
    if (!std::isfinite(phase)) phase = 0.0f;
    position = basePoint + radius * glm::vec3(std::sin(0.9f * phase), std::cos(1.3f * phase), std::sin(0.7f * phase));
}
