/*
 * Simulates a rectangular net of particles and draws it as a mesh with one vertex per particle.
 * SetParameters stores the sizes, drops the old grid, makes the new one and builds its mesh, in
 * that order. After that RelaxConstraints pulls linked particles towards their rest distance, and
 * UpdateMesh uploads the resulting positions and normals. Particles, texture coordinates,
 * triangles and normals share one numbering, row * width + col, so a change to the order in one
 * place must be made in all.
 */
#include "nature/Cloth.h"

#include <string>
#include <utility>

#include "app/Log.h"
#include "nature/FastDistance.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

// A side of 0 or 1 becomes 2 and a side of 300 becomes 256. The lower bound guarantees at least
// one cell, the upper one limits a grid to 65536 particles.
unsigned WithinSides(unsigned side, const char* which) {
    if (side >= Cloth::kMinSide && side <= Cloth::kMaxSide) return side;
    const unsigned kept = side < Cloth::kMinSide ? Cloth::kMinSide : Cloth::kMaxSide;
    Log::Write(std::string("A cloth's ") + which + " " + std::to_string(side) + " is outside " +
               std::to_string(Cloth::kMinSide) + " to " + std::to_string(Cloth::kMaxSide) + "; it is made " +
               std::to_string(kept) + ".");
    return kept;
}

bool AnyPin(const RopeParticle& p) { return p.pinnedX || p.pinnedY || p.pinnedZ; }

// A side of one particle would divide by zero.
float Span(unsigned side) { return side > 1 ? static_cast<float>(side - 1) : 1.0f; }

}  // namespace

Cloth::Cloth() {
    material.SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));
    useZLimit = false;
    zMin = 0.0f;
    zMax = 0.0f;
    // A particle has at most four neighbours, so refilling the list in the relaxation never has to
    // allocate.
    neighbours.reserve(4);
}

Cloth::~Cloth() { DeleteParticles(); }

void Cloth::SetParameters(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                          float newGravityMagnitude) {
    SetSides(newSwayMagnitude, newWidth, newHeight, newSwayTurnSpeed, newGravityMagnitude);
    CreateParticles();
    BuildMesh();
}

void Cloth::SetSides(float newSwayMagnitude, unsigned newWidth, unsigned newHeight, float newSwayTurnSpeed,
                     float newGravityMagnitude) {
    swayMagnitude = newSwayMagnitude;
    width = WithinSides(newWidth, "width");
    height = WithinSides(newHeight, "height");
    swayTurnSpeed = newSwayTurnSpeed;
    gravityMagnitude = newGravityMagnitude;
    // A second call makes a new grid rather than a second one beside it.
    DeleteParticles();
}

// The grid is appended to whatever particles are already there, which is why callers get the index
// of its first particle and must add it to their own indices.
long Cloth::AddGrid() {
    const unsigned count = width * height;
    particles.reserve(particles.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        auto* p = new RopeParticle();
        const unsigned row = i / width, col = i % width;
        // Columns run towards +x and rows towards -y. With a width of 4, particle 6 is row 1,
        // column 2 and starts at (0.5, -0.25, 0).
        p->position = glm::vec3(kRestLength * col, -kRestLength * row, 0.0f);
        p->previousPosition = p->position;
        particles.push_back(p);
    }
    if (count == 0 || particles.size() < count) return -1;
    return static_cast<long>(particles.size() - count);
}

void Cloth::CreateParticles() {
    const long first = AddGrid();
    if (first < 0) return;
    const unsigned count = width * height;
    // The corners are top left, top right, bottom right and bottom left: 0, 3, 11 and 8 in a grid
    // 4 wide and 3 high. AddGrid has already ruled out an empty grid, so the subtractions cannot
    // wrap below zero.
    for (unsigned corner : {0u, width - 1, count - 1, width * (height - 1)}) particles[first + corner]->PinAll();
}

// The relaxation and the normals index particles by row and column, so they run only when the
// count matches the sides exactly. The product is taken in size_t so that it is not cut to 32 bits
// where size_t is wider.
bool Cloth::HasWholeGrid() const { return width > 0 && height > 0 && particles.size() == size_t(width) * height; }

// Each link is handled from both of its ends, so one pass corrects it twice and a call corrects it
// six times. More passes would make the net stiffer at a proportional cost.
void Cloth::RelaxConstraints(float) {
    if (particles.size() < 2 || !HasWholeGrid()) return;
    const unsigned count = width * height;
    for (int pass = 0; pass < 3; ++pass) {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned row = i / width, col = i % width;
            neighbours.clear();
            if (col > 0) neighbours.push_back(i - 1);
            if (col < width - 1) neighbours.push_back(i + 1);
            if (row > 0) neighbours.push_back(i - width);
            if (row < height - 1) neighbours.push_back(i + width);

            RopeParticle& a = *particles[i];
            for (unsigned j : neighbours) {
                RopeParticle& b = *particles[j];
                const glm::vec3 d = a.position - b.position;
                const float dist = FastDistance(d.x * d.x + d.y * d.y + d.z * d.z);
                const glm::vec3 n = d / dist;
                // Positive when the link is stretched, negative when it is squeezed. n points from
                // b to a, so at a distance of 0.35 the excess is 0.10, and two free particles are
                // each given 0.05 towards the other.
                const float s = dist - kRestLength;
                // Most of a net is free: its pair shares the move on every axis.
                if (!AnyPin(a) && !AnyPin(b)) {
                    const glm::vec3 half = n * (s * 0.5f);
                    a.correction -= half;
                    b.correction += half;
                    continue;
                }
                // With a pin on either particle an equal split would be wrong on the pinned axes,
                // so the particle class divides the move.
                RopeParticle::ShareCorrection(a, b, n, s);
            }
            a.ApplyCorrection();
            for (unsigned j : neighbours) particles[j]->ApplyCorrection();
        }
    }
}

// The second coordinate is flipped so that the top row gets 1 and the bottom row 0. In a grid 5
// wide, column 2 gets 2 / 4 = 0.5.
std::vector<float> Cloth::GridTexCoords(unsigned w, unsigned h) {
    std::vector<float> out;
    out.reserve(size_t(w) * h * 2);
    for (unsigned i = 0; i < w * h; ++i) {
        const unsigned row = i / w, col = i % w;
        out.push_back(col / Span(w));
        out.push_back(1.0f - row / Span(h));
    }
    return out;
}

// Each particle above the last row gives one triangle to its right and one to its lower left,
// where those cells exist. A 3 by 2 grid yields (0, 3, 1), (1, 4, 2), (1, 3, 4) and (2, 4, 5): 12
// indices, as reserved.
std::vector<unsigned int> Cloth::GridIndices(unsigned w, unsigned h) {
    std::vector<unsigned int> out;
    // With a side of 0 the unsigned subtractions below would wrap round to huge counts.
    if (h < 2 || w == 0) return out;
    out.reserve(size_t(w - 1) * (h - 1) * 6);
    // Stopping before the last row keeps i + w inside the grid.
    for (unsigned i = 0; i < w * h - w; ++i) {
        const unsigned col = i % w;
        if (col < w - 1) out.insert(out.end(), {i, i + w, i + 1});
        if (col > 0) out.insert(out.end(), {i, i + w - 1, i + w});
    }
    return out;
}

void Cloth::GridPositions(std::vector<float>& out) const {
    out.resize(particles.size() * 3);
    for (size_t i = 0; i < particles.size(); ++i) {
        const glm::vec3& p = particles[i]->position;
        out[i * 3] = p.x;
        out[i * 3 + 1] = p.y;
        out[i * 3 + 2] = p.z;
    }
}

void Cloth::GridNormals(std::vector<float>& out) const {
    // Particles without a face, and every particle of an incomplete grid, keep a zero normal; the
    // stream still has one entry per particle.
    out.assign(particles.size() * 3, 0.0f);
    if (!HasWholeGrid()) return;
    const unsigned count = width * height;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned row = i / width, col = i % width;
        // -1: no such neighbour. Round the particle: right, down, left, up.
        const long round[4] = {col < width - 1 ? long(i + 1) : -1, row < height - 1 ? long(i + width) : -1,
                               col > 0 ? long(i - 1) : -1, row > 0 ? long(i - width) : -1};
        const glm::vec3& p = particles[i]->position;
        glm::vec3 sum(0.0f);
        int triangles = 0;
        for (int k = 0; k < 4; ++k) {
            // Neighbours are taken in consecutive pairs, the last pair being up and right. An
            // inner particle gets four triangles, one on an edge two and a corner one.
            const long j = round[k], l = round[(k + 1) % 4];
            if (j < 0 || l < 0) continue;
            sum += glm::cross(particles[j]->position - p, particles[l]->position - p);
            ++triangles;
        }
        if (triangles == 0) continue;  // a single row or column has no faces
        // In this order the products point away from the front: right (0.25, 0, 0) crossed with
        // down (0, -0.25, 0) gives z = -0.0625, and the minus sign turns it forward.
        const glm::vec3 n = -sum / static_cast<float>(triangles);
        out[i * 3] = n.x;
        out[i * 3 + 1] = n.y;
        out[i * 3 + 2] = n.z;
    }
}

void Cloth::BuildMesh() { BuildMeshWith(GridTexCoords(width, height), GridIndices(width, height)); }

// The vertex count comes from width and height, not from the particles, so the sides must be set
// before this is called.
void Cloth::BuildMeshWith(std::vector<float> texCoords, std::vector<unsigned int> indices) {
    MeshData* mesh = InstallGeneratedMesh();
    const unsigned count = width * height;
    mesh->positions.resize(size_t(count) * 3);
    mesh->normals.resize(size_t(count) * 3);
    for (unsigned i = 0; i < count; ++i) {
        // Placeholders until the first frame's positions and normals.
        mesh->positions[i * 3] = static_cast<float>(i % width) / width;
        mesh->positions[i * 3 + 1] = static_cast<float>(i / width) / height;
        mesh->positions[i * 3 + 2] = 0.0f;
        mesh->normals[i * 3] = 0.0f;
        mesh->normals[i * 3 + 1] = 1.0f;
        mesh->normals[i * 3 + 2] = 0.0f;
    }
    mesh->texCoords = std::move(texCoords);
    mesh->indices = std::move(indices);
    UploadArray(mesh->positionBuffer, mesh->positions, GL_STATIC_DRAW);
    UploadArray(mesh->texCoordBuffer, mesh->texCoords, GL_STATIC_DRAW);
    UploadArray(mesh->normalBuffer, mesh->normals, GL_STATIC_DRAW);
    UploadIndices(mesh, mesh->indices);
}

void Cloth::UpdateMesh(float) {
    // A model a scene file named in place of the net is shared: never
    // written into.
    MeshData* mesh = model && ownsModelCopy ? model->mesh : nullptr;
    if (!mesh) return;
    GridPositions(framePositions);
    GridNormals(frameNormals);
    UploadArray(mesh->positionBuffer, framePositions, GL_STATIC_DRAW);
    UploadArray(mesh->normalBuffer, frameNormals, GL_STATIC_DRAW);
}
