/*
 * Simulates a rope as a chain of particles and skins it with a six-sided tube. Setup stores the
 * parameters, and CreateParticles lays the chain out relative to start and builds the mesh. Each
 * Update moves the particles by their velocity and gathered acceleration, pulls neighbours back
 * towards connectionLength, rewrites the tube's vertices, and lastly adds sway that the next
 * Update's integration consumes. The index list depends on the number of particles and is built
 * once per chain, while the positions are recomputed from the particles every frame.
 */
#include "nature/Rope.h"

#include <cmath>

#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "app/Random.h"
#include "render/Shader.h"
#include "nature/FastDistance.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

// The frame loop never hands over a frame this long; a longer step would
// only fling the particles out of any float's reach.
const float kLongestStep = 5.0f;
const double kTwoPi = 6.283185307179586;

double Finite(float value) { return std::isfinite(value) ? value : 0.0; }

// Uniform in [0, 1).
float Unit() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

}  // namespace

Rope::Rope() {
    material.SetUnlit(true);
    ownsModelCopy = true;
    SetPickable(false);
    // A random starting phase keeps ropes made together from swinging in step.
    swayPhase = static_cast<float>(RandomDouble(0.0, kTwoPi));
}

Rope::~Rope() {
    if (ownsModelCopy && model) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
    }
    // The base destructor runs after this one, so the pointer to the deleted model must not
    // survive.
    model = nullptr;
    DeleteParticles();
    segmentDirections.clear();
    crossSection.clear();
}

void Rope::DeleteParticles() {
    for (RopeParticle* particle : particles) delete particle;
    particles.clear();
}

// Zero, negative and NaN steps become 0 and long ones are cut: 7 becomes 5, as does infinity.
float Rope::UsableStep(float dt) {
    if (!(dt > 0.0f)) return 0.0f;  // NaN too
    return dt < kLongestStep ? dt : kLongestStep;
}

// Rounds up, so a length of 10 in pieces of 3 gives 4 particles. A length of 3 in pieces of 3
// gives 1, which cannot form a segment and is returned as 0. The cap is applied while the count is
// still a double, so the cast to int cannot overflow.
int Rope::ParticleCount(float ropeLength, float pieceLength) {
    if (!(ropeLength > 0.0f) || !(pieceLength > 0.0f)) return 0;
    const float quotient = ropeLength / pieceLength;
    if (!std::isfinite(quotient)) return 0;
    const double count = std::ceil(static_cast<double>(quotient));
    if (count < 2.0) return 0;
    return count > kMostParticles ? kMostParticles : static_cast<int>(count);
}

void Rope::CreateParticles() {
    const int count = ParticleCount(length, connectionLength);
    if (count == 0) {
        Log::Write("A rope of length " + LogNumber(length) + " in pieces of " + LogNumber(connectionLength) +
                   " makes under two particles; it has none and draws nothing.");
        return;
    }
    // A count equal to the limit may also be exact, so the uncapped value is worked out again
    // before the rope is reported as cut.
    if (count == kMostParticles &&
        std::ceil(static_cast<double>(length / connectionLength)) > static_cast<double>(kMostParticles))
        Log::Write("A rope of length " + LogNumber(length) + " in pieces of " + LogNumber(connectionLength) +
                   " is cut to " + std::to_string(kMostParticles) + " particles.");
    // Particle positions are relative to start, since Setup places the entity itself there; adding
    // start here would count it twice.
    const glm::vec3 d = end - start;
    const size_t first = particles.size();
    for (int i = 0; i < count; ++i) {
        auto* p = new RopeParticle();
        // Divided by count and not by count - 1: four particles sit at 0, 0.25, 0.5 and 0.75 of
        // the way, and the last is moved to the end further down. Equal current and previous
        // positions mean that a particle starts at rest.
        p->position = d * (static_cast<float>(i) / static_cast<float>(count));
        p->previousPosition = p->position;
        particles.push_back(p);
    }
    BuildMesh();
    UpdateMesh(0.0f);
    // This comes after the first UpdateMesh, so the tube reaches the end point with the next one.
    // It has to precede the first integration, which holds a pinned particle wherever it then is.
    particles.back()->position = d;
    if (startAnchor) particles[first]->PinAll();
    if (endAnchor) particles.back()->PinAll();
}

// Ring i starts at vertex i * sides, the order in which TubePositions writes them. Each side of a
// segment is two triangles, so 3 rings of 6 sides need 2 x 6 x 6 = 72 indices. On the last side
// the neighbour wraps to the start of the ring: for i = 0 and f = 5 the corners are 5, 11, 0 and
// 6. The ends stay open.
std::vector<unsigned int> Rope::TubeIndices(size_t count, int sides) {
    std::vector<unsigned int> indices;
    if (count < 2 || sides < 1) return indices;
    const auto s = static_cast<unsigned int>(sides);
    indices.reserve((count - 1) * s * 6);
    for (unsigned int i = 0; i + 1 < count; ++i) {
        for (unsigned int f = 0; f < s; ++f) {
            const unsigned int q0 = i * s + f;
            const unsigned int q1 = q0 + s;
            unsigned int q2 = q0 + 1;
            unsigned int q3 = q0 + s + 1;
            if (f == s - 1) {
                q2 = i * s;
                q3 = (i + 1) * s;
            }
            indices.insert(indices.end(), {q0, q1, q2, q2, q1, q3});
        }
    }
    return indices;
}

// Six points 60 degrees apart, with thickness as the diameter. The number of points has to equal
// the sideCount given to TubeIndices, or the indices would address the wrong vertices.
std::vector<glm::vec4> Rope::RingProfile(float ropeThickness) {
    std::vector<glm::vec4> ring;
    for (int j = 0; j < 6; ++j) {
        const float angle = static_cast<float>(j) * 1.0471976f;
        ring.emplace_back(std::cos(angle) * 0.5f * ropeThickness, std::sin(angle) * 0.5f * ropeThickness, 0.0f, 0.0f);
    }
    return ring;
}

void Rope::TubeDirections(const std::vector<RopeParticle*>& chain, std::vector<glm::vec3>& out) {
    out.clear();
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const glm::vec3 step = chain[i + 1]->position - chain[i]->position;
        const float size = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
        out.push_back(size > 0.0f ? step / size : glm::vec3(0.0f));
    }
    // The last particle has no successor and takes over the last segment's direction, so there is
    // one direction per particle once the chain has two.
    if (!out.empty()) out.push_back(out.back());
}

void Rope::TubePositions(const std::vector<RopeParticle*>& chain, const std::vector<glm::vec3>& directions,
                         const std::vector<glm::vec4>& profile, std::vector<float>& out) {
    out.resize(chain.size() * profile.size() * 3);
    size_t v = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        const glm::vec3 direction = k < directions.size() ? directions[k] : glm::vec3(0.0f, 1.0f, 0.0f);
        // Along z or of no length the look-at has no side; the ring stays
        // as it is rather than turning into numbers that are none.
        const bool unturned = direction == glm::vec3(0.0f, 1.0f, 0.0f) ||
                              (direction.x == 0.0f && direction.y == 0.0f);
        // The look-at matrix takes the rope's direction to the view axis, so its inverse swings
        // the ring from the x-y plane to stand across the rope. The profile points have w = 0, so
        // they are only rotated and the particle's position is added separately.
        const glm::mat4 turn =
            unturned ? glm::mat4(1.0f)
                     : glm::inverse(glm::lookAt(glm::vec3(0.0f), direction, glm::vec3(0.0f, 0.0f, 1.0f)));
        for (const glm::vec4& point : profile) {
            const glm::vec3 placed = glm::vec3(turn * point) + chain[k]->position;
            out[v++] = placed.x;
            out[v++] = placed.y;
            out[v++] = placed.z;
        }
    }
}

// Null as long as no chain has been built, which lets UpdateMesh run on a rope without particles.
MeshData* Rope::GeneratedMesh() const { return model && ownsModelCopy ? model->mesh : nullptr; }

void Rope::BuildMesh() {
    MeshData* mesh = InstallGeneratedMesh();
    // The particles must already be in place, since their number fixes the index list. It stays
    // valid as they move, because only their positions change.
    mesh->indices = TubeIndices(particles.size(), sideCount);
    UploadIndices(mesh, mesh->indices);
    crossSection = RingProfile(thickness);
}

void Rope::UpdateMesh(float) {
    MeshData* mesh = GeneratedMesh();
    if (!mesh) return;
    TubeDirections(particles, segmentDirections);
    TubePositions(particles, segmentDirections, crossSection, mesh->positions);
    UploadArray(mesh->positionBuffer, mesh->positions, GL_STATIC_DRAW);
}

void Rope::WriteOverrideShaderJSON(JsonWriter& writer) {
    // Without an override the key is left out altogether, not written as null.
    if (!overrideShader) return;
    writer.Key("overrideShader");
    writer.String(overrideShader->GetName().c_str());
}

void Rope::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ROPE");
    const std::pair<const char*, float> numbers[] = {{"swayMagnitude", swayMagnitude},
                                                     {"swayTurnSpeed", swayTurnSpeed},
                                                     {"gravityMagnitude", gravityMagnitude},
                                                     {"connectionLength", connectionLength},
                                                     {"length", length}};
    for (const auto& entry : numbers) {
        writer.Key(entry.first);
        writer.Double(Finite(entry.second));
    }
    WriteVectorJSON(writer, "start", start);
    WriteVectorJSON(writer, "end", end);
    writer.Key("thickness");
    writer.Double(Finite(thickness));
    writer.Key("startAnchor");
    writer.Bool(startAnchor);
    writer.Key("endAnchor");
    writer.Bool(endAnchor);
    writer.Key("useZLimit");
    writer.Bool(useZLimit);
    writer.Key("zMax");
    writer.Double(Finite(zMax));
    writer.Key("zMin");
    writer.Double(Finite(zMin));
    WriteOverrideShaderJSON(writer);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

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
    // Reads the fields assigned above, so it has to follow them.
    CreateParticles();
    SetPosition(start.x, start.y, start.z);
}

void Rope::Update(float dt) {
    dt = UsableStep(dt);
    Integrate(dt);
    RelaxConstraints(dt);
    UpdateMesh(dt);
    // Runs after the integration, which clears the accelerations at its end; the sway is thus
    // carried over and takes effect in the next Update.
    if (swayMagnitude > 0.0f) ApplySway(dt);
    Entity3D::Update(dt);
}

// Verlet integration: the velocity is the difference between the last two positions, and 1.99 *
// old - 0.99 * previous is old plus 99 percent of it. From 1.0 to 1.1 the next x is 1.199 before
// acceleration. The y axis keeps 97 percent. This damping applies per step whatever dt is, and the
// acceleration is added as a plain displacement, so the motion depends on the frame rate.
void Rope::Integrate(float dt) {
    for (RopeParticle* p : particles) {
        p->acceleration.y -= gravityMagnitude * dt * p->gravityScale;
        const glm::vec3 old = p->position;
        glm::vec3 next;
        next.x = 1.99f * old.x - 0.99f * p->previousPosition.x + p->acceleration.x;
        next.y = 1.97f * old.y - 0.97f * p->previousPosition.y + p->acceleration.y;
        next.z = 1.99f * old.z - 0.99f * p->previousPosition.z + p->acceleration.z;
        // A pinned axis keeps its position, and since that also becomes the previous one, no
        // velocity builds up on it.
        if (p->pinnedX) next.x = old.x;
        if (p->pinnedY) next.y = old.y;
        if (p->pinnedZ) next.z = old.z;
        p->previousPosition = old;
        p->position = next;
        p->acceleration = glm::vec3(0.0f);
    }
}

// The phase advances by 0.1 to 1 times dt * swayTurnSpeed, and the strength lies between half and
// all of swayMagnitude. All particles not pinned in x share one push along it, which swings the
// rope as a whole, while z gets a separate jitter per particle of at most a tenth of that
// strength.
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

// One pass from the start to the end. Each pair sees the position its first particle was given by
// the pair before, and may stretch that earlier pair again, so the lengths settle over several
// frames and not within one.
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
        // Each side moves by k, and a pinned side passes its share to the other. At a distance of
        // 1.4 and a connectionLength of 1 with equal masses, both move 0.2 towards each other;
        // with only a pinned, b takes both shares and moves 0.4.
        for (int axis = 0; axis < 3; ++axis) {
            if (!a.IsPinned(axis)) a.position[axis] -= k[axis];
            else b.position[axis] += k[axis];
            if (!b.IsPinned(axis)) b.position[axis] += k[axis];
            else a.position[axis] -= k[axis];
        }
        if (useZLimit) {
            // The limits apply to z relative to start, like the particle positions, and hold for
            // pinned particles too. If zMin exceeds zMax, zMax wins.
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
    // Cleared before the new model is installed, so that SetModelCopy does not meet a pointer to
    // the deleted one.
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
    // The element buffer binding is recorded in the bound vertex array, so that array has to be
    // bound first and released afterwards.
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}
