/*
 * Simulates a cable as a rope and redraws it each frame as a four-sided ribbon. BuildMesh fixes
 * the index list and the cross-section, and RebuildRibbon then turns particle positions into rings
 * and rings into triangles, so BuildMesh has to come first. Both derive their sizes from the
 * particle count: n particles give n - 1 rings and n - 2 drawn segments. Changing the number of
 * particles therefore calls for a new BuildMesh, or the indices no longer match the vertices.
 */
#include "nature/DeckWire.h"

#include <cmath>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

const int kVerticesPerSegment = 24;  // four sides of two triangles

// The ribbon's side order: along the wire, then across the side.
const float kCornerTexCoords[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

// A stream writes 0.1 as 0.1, where std::to_string would give 0.100000.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The turn that lays a ring across a segment: the inverse of the look-at
// from the origin along it with (0, 0, 1) up, so x goes across the segment
// and y along the look-at's own up. Along z that up gives no side, and
// (0, 1, 0) stands in for it.
glm::mat4 RingTurn(const glm::vec3& direction) {
    glm::vec3 up(0.0f, 0.0f, 1.0f);
    const glm::vec3 side = glm::cross(direction, up);
    // The cross product vanishes when the direction runs along z. The test is on the squared
    // length, so for a unit direction it trips at a sine of about 1e-6.
    if (glm::dot(side, side) < 1e-12f) up = glm::vec3(0.0f, 1.0f, 0.0f);
    // For a wire along +x the side is (0, -1, 0) and the up (0, 0, 1), so the corner (1, 0.125, 0)
    // lands at (0, -1, 0.125): the width lies along y and the thickness along z.
    return glm::inverse(glm::lookAt(glm::vec3(0.0f), direction, up));
}

}  // namespace

DeckWire::DeckWire(float wireLength, float wireConnectionLength, bool startAtOrigin) {
    RopeParameters params;
    params.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // A length that is infinite or NaN must not reach the end points, so both then sit at the
    // origin.
    const glm::vec3 tip(std::isfinite(wireLength) ? wireLength : 0.0f, 0.0f, 0.0f);
    params.start = startAtOrigin ? glm::vec3(0.0f) : tip;
    params.end = startAtOrigin ? tip : glm::vec3(0.0f);
    params.thickness = 0.1f;
    params.startAnchor = true;
    params.endAnchor = true;
    params.swayMagnitude = 0.0f;
    params.swayTurnSpeed = 0.0f;
    params.gravityMagnitude = 1.0f;
    Setup(wireLength, wireConnectionLength, params);
    bobClock = 0.0f;
    BuildMesh();
    RebuildRibbon();
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("deck_wire_texture", true);
}

DeckWire::~DeckWire() { ringCentres.clear(); }

// The count is the length divided by the connection length, rounded up. A length of 2.5 in pieces
// of 0.25 gives 10 particles, spaced 0.25 apart up to 2.25; the last is then moved to 2.5, which
// leaves the final gap at 0.5.
void DeckWire::CreateParticles() {
    int count = 0;
    const float quotient = length / connectionLength;
    // The negated comparisons also catch NaN, which fails every ordered comparison. The finite
    // test catches a quotient that overflows because the connection length is tiny.
    if (!(length > 0.0f) || !(connectionLength > 0.0f) || !std::isfinite(quotient)) {
        Log::Write("A deck wire of length " + Number(length) + " in pieces of " + Number(connectionLength) +
                   " has no particles; it draws nothing.");
    } else if (std::ceil(static_cast<double>(quotient)) >= kMostParticles) {
        Log::Write("A deck wire of length " + Number(length) + " in pieces of " + Number(connectionLength) +
                   " would have too many particles; it has " + std::to_string(kMostParticles) + ".");
        count = kMostParticles;
    } else {
        // The value is known to be below the limit here, so the cast to int cannot overflow.
        count = static_cast<int>(std::ceil(static_cast<double>(quotient)));
    }
    // Positions are offsets from the start, so the first particle is at zero whichever end the
    // wire starts from. A wire of length 2 that does not start at its origin has d = (-2, 0, 0).
    const glm::vec3 d = end - start;
    const size_t first = particles.size();
    for (int i = 0; i < count; ++i) {
        auto* p = new RopeParticle();
        p->position = d * static_cast<float>(i) / static_cast<float>(count);
        p->previousPosition = p->position;
        particles.push_back(p);
    }
    if (count == 0) return;
    particles.back()->position = d;
    if (startAnchor) particles[first]->PinAll();
    if (endAnchor) particles.back()->PinAll();
}

void DeckWire::BuildMesh() {
    MeshData* mesh = InstallGeneratedMesh();
    const size_t n = particles.size();
    // This only reserves storage; the vertices themselves come from RebuildRibbon.
    GL::BindArrayBuffer(mesh->positionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * kVerticesPerSegment * 3 * sizeof(float)), nullptr,
                   GL_DYNAMIC_DRAW);
    // One index per ribbon vertex: 192 for the ten particles of both of the
    // game's wires, and as many as any other wire draws.
    const size_t segments = n > 2 ? n - 2 : 0;
    // Ribbon triangles share no vertices, so the indices simply count up.
    mesh->indices.resize(segments * kVerticesPerSegment);
    for (size_t i = 0; i < mesh->indices.size(); ++i) mesh->indices[i] = static_cast<unsigned int>(i);
    UploadIndices(mesh, mesh->indices);
    ringCentres.clear();
    segmentDirections.clear();
    // The w of 0 makes these corners directions: the turn rotates them, and the ring's centre is
    // added separately.
    crossSection = {glm::vec4(-1.0f, -0.125f, 0.0f, 0.0f), glm::vec4(1.0f, -0.125f, 0.0f, 0.0f),
                    glm::vec4(1.0f, 0.125f, 0.0f, 0.0f), glm::vec4(-1.0f, 0.125f, 0.0f, 0.0f)};
}

void DeckWire::RebuildRibbon() {
    ringCentres.clear();
    segmentDirections.clear();
    // Adding 1 to i, rather than subtracting 1 from the size, keeps a wire without particles from
    // wrapping to a huge count.
    for (size_t i = 0; i + 1 < particles.size(); ++i) {
        const glm::vec3 step = particles[i + 1]->position - particles[i]->position;
        const float stepLength = glm::length(step);
        // A zero length makes this NaN or infinite, which the check below replaces before it is
        // used.
        glm::vec3 direction = step / stepLength;
        // Two particles on one spot give no direction: the ring keeps the
        // one before it.
        if (!(stepLength > 0.0f) || !Finite(direction))
            direction = segmentDirections.empty() ? glm::vec3(1.0f, 0.0f, 0.0f) : segmentDirections.back();
        ringCentres.push_back(particles[i]->position);
        segmentDirections.push_back(direction);
    }

    const size_t rings = ringCentres.size();
    const size_t corners = crossSection.size();
    std::vector<glm::vec3> ringPoints(rings * corners);
    for (size_t r = 0; r < rings; ++r) {
        const glm::vec3& direction = segmentDirections[r];
        const bool unturned = direction == glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::mat4 turn = unturned ? glm::mat4(1.0f) : RingTurn(direction);
        for (size_t k = 0; k < corners; ++k)
            ringPoints[r * corners + k] = glm::vec3(turn * crossSection[k]) + ringCentres[r];
    }

    const size_t segments = rings > 1 ? rings - 1 : 0;
    // Ten particles make 9 rings and 8 segments, so 8 * 4 * 6 = 192 vertices, the number of
    // indices BuildMesh made.
    const size_t vertices = segments * corners * 6;
    ribbonPositions.resize(vertices * 3);
    ribbonNormals.resize(vertices * 3);
    ribbonTexCoords.resize(vertices * 2);
    size_t v = 0;
    for (size_t t = 0; t < segments; ++t) {
        for (size_t k = 0; k < corners; ++k) {
            const size_t next = (k + 1) % corners;
            // Together the two tables name the six vertices of one side: two triangles that share
            // the diagonal from corner k on ring t to the next corner on ring t + 1. The order
            // must match kCornerTexCoords, so that u runs from 0 to 1 along the segment and v from
            // 0 to 1 across the side.
            const size_t ring[6] = {t, t + 1, t + 1, t, t + 1, t};
            const size_t corner[6] = {k, k, next, k, next, next};
            for (int c = 0; c < 6; ++c, ++v) {
                const glm::vec3& point = ringPoints[ring[c] * corners + corner[c]];
                // Both sides that meet at a corner get the same normal, so shading runs smoothly
                // round the edge. A corner is about 1.008 from its centre, so the length is not
                // zero.
                const glm::vec3 normal = glm::normalize(point - ringCentres[ring[c]]);
                for (int a = 0; a < 3; ++a) {
                    ribbonPositions[v * 3 + a] = point[a];
                    ribbonNormals[v * 3 + a] = normal[a];
                }
                ribbonTexCoords[v * 2] = kCornerTexCoords[c][0];
                ribbonTexCoords[v * 2 + 1] = kCornerTexCoords[c][1];
            }
        }
    }

    // Only into the wire's own mesh.
    MeshData* mesh = model && ownsModelCopy ? model->mesh : nullptr;
    if (!mesh) return;
    UploadArray(mesh->positionBuffer, ribbonPositions, GL_STATIC_DRAW);
    UploadArray(mesh->normalBuffer, ribbonNormals, GL_STATIC_DRAW);
    UploadArray(mesh->texCoordBuffer, ribbonTexCoords, GL_STATIC_DRAW);
}

void DeckWire::Update(float dt) {
    dt = UsableStep(dt);
    Rope::Update(dt);
    material.SetUnlit(false);
    // The ribbon is rebuilt after the rope's step so that it shows this frame's positions.
    RebuildRibbon();
    bobClock += dt;
    // The height is written straight into the particle, pinned or not, and swings between -0.25
    // and 0.25 about every 6.28 seconds. The clock runs on while bobbing is off, so switching it
    // on picks up at the current point of the wave.
    if (bobEnabled && !particles.empty()) particles.front()->position.y = 0.25f * std::sin(bobClock);
}
