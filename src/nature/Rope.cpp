#include "nature/Rope.h"

#include <cmath>

#include "app/Random.h"
#include "nature/FastDistance.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

// The frame loop never hands over a frame this long; a longer step would
// only fling the particles out of any float's reach.
const float kLongestStep = 5.0f;
const double kTwoPi = 6.283185307179586;

// Uniform in [0, 1).
float Unit() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

}  // namespace

Rope::Rope() {
    material.SetUnlit(true);
    ownsModelCopy = true;
    SetPickable(false);
    swayPhase = static_cast<float>(RandomDouble(0.0, kTwoPi));
}

Rope::~Rope() {
    if (ownsModelCopy && model) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
    }
    model = nullptr;
    DeleteParticles();
    segmentDirections.clear();
    crossSection.clear();
}

void Rope::DeleteParticles() {
    for (RopeParticle* particle : particles) delete particle;
    particles.clear();
}

float Rope::UsableStep(float dt) {
    if (!(dt > 0.0f)) return 0.0f;  // NaN too
    return dt < kLongestStep ? dt : kLongestStep;
}

void Rope::CreateParticles() {}
void Rope::UpdateMesh(float) {}
void Rope::BuildMesh() {}

void Rope::Setup(float newLength, float newConnectionLength, const RopeParameters& params) {
    gravityMagnitude = params.gravityMagnitude;
    connectionLength = newConnectionLength;
    length = newLength;
    paramColor = params.color;
    start = params.start;
    end = params.end;
    thickness = params.thickness;
    startAnchor = params.startAnchor;
    endAnchor = params.endAnchor;
    swayMagnitude = params.swayMagnitude;
    swayTurnSpeed = params.swayTurnSpeed;
    sideCount = 6;
    CreateParticles();
    SetPosition(start.x, start.y, start.z);
}

void Rope::Update(float dt) {
    dt = UsableStep(dt);
    Integrate(dt);
    RelaxConstraints(dt);
    UpdateMesh(dt);
    if (swayMagnitude > 0.0f) ApplySway(dt);
    Entity3D::Update(dt);
}

void Rope::Integrate(float dt) {
    for (RopeParticle* p : particles) {
        p->acceleration.y -= gravityMagnitude * dt * p->gravityScale;
        const glm::vec3 old = p->position;
        glm::vec3 next;
        next.x = 1.99f * old.x - 0.99f * p->previousPosition.x + p->acceleration.x;
        next.y = 1.97f * old.y - 0.97f * p->previousPosition.y + p->acceleration.y;
        next.z = 1.99f * old.z - 0.99f * p->previousPosition.z + p->acceleration.z;
        if (p->pinnedX) next.x = old.x;
        if (p->pinnedY) next.y = old.y;
        if (p->pinnedZ) next.z = old.z;
        p->previousPosition = old;
        p->position = next;
        p->acceleration = glm::vec3(0.0f);
    }
}

void Rope::ApplySway(float dt) {
    const float r1 = Unit();
    const float r2 = Unit();
    swayPhase += (0.9f * r1 + 0.1f) * dt * swayTurnSpeed;
    const float m = (0.5f * r2 + 0.5f) * swayMagnitude;
    const float push = m * std::sin(swayPhase);
    for (RopeParticle* p : particles) {
        if (!p->pinnedX) p->acceleration.x += push;
        if (!p->pinnedZ) p->acceleration.z += (2.0f * Unit() - 1.0f) * 0.1f * m;
    }
}

void Rope::RelaxConstraints(float) {
    for (size_t i = 0; i + 1 < particles.size(); ++i) {
        RopeParticle& a = *particles[i];
        RopeParticle& b = *particles[i + 1];
        const glm::vec3 d = a.position - b.position;
        const float dist = FastDistance(d.x * d.x + d.y * d.y + d.z * d.z);
        const glm::vec3 n = d / dist;
        // Every mass of the game is 1; a pair of massless particles shares
        // evenly rather than dividing by zero.
        const float total = a.mass + b.mass;
        const float w = total != 0.0f ? a.mass / total : 0.5f;
        const glm::vec3 k = n * w * (dist - connectionLength);
        for (int axis = 0; axis < 3; ++axis) {
            if (!a.IsPinned(axis)) a.position[axis] -= k[axis];
            else b.position[axis] += k[axis];
            if (!b.IsPinned(axis)) b.position[axis] += k[axis];
            else a.position[axis] -= k[axis];
        }
        if (useZLimit) {
            a.position.z = std::fmin(std::fmax(a.position.z, zMin), zMax);
            b.position.z = std::fmin(std::fmax(b.position.z, zMin), zMax);
        }
    }
}

MeshData* Rope::InstallGeneratedMesh() {
    if (ownsModelCopy && model) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
    }
    model = nullptr;
    auto* generated = new ModelData();
    generated->mesh = new MeshData();
    generated->mesh->CreateBuffers();
    // Not a private copy: the model itself is installed, and then owned.
    SetModelCopy(generated);
    ownsModelCopy = true;
    return generated->mesh;
}

void Rope::UploadArray(GLuint buffer, const std::vector<float>& data, GLenum usage) {
    // Forced: a deleted buffer's name can come back for a new one.
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.empty() ? nullptr : data.data(), usage);
}

void Rope::UploadIndices(const MeshData* mesh, const std::vector<unsigned int>& indices) {
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}
