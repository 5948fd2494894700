/*
 * Simulates a cloth tube on a grid of particles stored row after row, so particle i sits in column
 * i % width and row i / width, and the last row joins the first. Configure sets the size and
 * breeze, then makes the particles and the mesh. RelaxConstraints pulls the links toward their
 * rest lengths, and UpdateMesh turns the resulting positions into vertex positions and normals.
 * The index and normal code follow the same wrapping as the links, so a change to the layout must
 * reach all of them.
 */
#include "nature/Windsock.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "nature/FastDistance.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

const double kPi = 3.141592653589793;

// A colour component as the files keep it.
int Byte(float component) { return std::isfinite(component) ? static_cast<int>(component * 255.0f) : 0; }

// Components are written as whole numbers, scaled by 255 and cut off rather than rounded: 0.5 is
// written as 127.
void WriteColour(JsonWriter& writer, const char* key, const Color& colour, bool withAlpha) {
    writer.Key(key);
    writer.StartArray();
    writer.Int(Byte(colour.r));
    writer.Int(Byte(colour.g));
    writer.Int(Byte(colour.b));
    if (withAlpha) writer.Int(Byte(colour.a));
    writer.EndArray();
}

}  // namespace

Windsock::Windsock() {
    typeName = "WINDSOCK";
    ownsModelCopy = true;
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("windsock", true);
    if (!material.diffuseTexture)
        Log::Write("Texture \"windsock\" was not found; the sock shows only its colour.");
    // A particle has at most four neighbours, so refilling this list in the relaxing loop needs no
    // new memory.
    around.reserve(4);
}

Windsock::~Windsock() = default;

void Windsock::Configure() {
    width = kColumns;
    height = kRows;
    gravityMagnitude = 0.25f;
    swayMagnitude = 0.035f;
    swayTurnSpeed = 0.00001f;
    // The old particles go first, because HasWholeTube accepts exactly width x height of them. The
    // size is set before this, as the grid and the mesh are both built from it.
    DeleteParticles();
    CreateParticles();
    BuildMesh();
}

// The radius of a regular polygon with sides of 0.25. For 9 rows it is about 0.366, which sets
// ring neighbours exactly at the rest length of column 0, so the pinned mouth starts without
// strain.
double Windsock::MouthRadius(unsigned rows) { return 0.25 / (2.0 * std::sin(kPi / rows)); }

float Windsock::RestLength(unsigned column, unsigned columns) {
    // With 14 columns this runs from 0.25 in column 0 to about 0.111 in column 13; the full 0.15
    // is never taken off.
    return 0.25f - static_cast<float>(column) / static_cast<float>(columns) * 0.15f;
}

void Windsock::CreateParticles() {
    const long start = AddGrid();
    // Fewer than three rows cannot form a ring; the flat grid then stays as it was made, with
    // nothing pinned here.
    if (start < 0 || height < 3) return;
    const size_t first = static_cast<size_t>(start);
    const double a = 2.0 * kPi / height;
    const double r = MouthRadius(height);
    for (unsigned k = 0; k < height; ++k) {
        // Column 0 of row k. Only y and z change, so the ring stands across the x axis at the x
        // the grid gave it.
        RopeParticle& p = *particles[first + size_t(k) * width];
        p.position.y = static_cast<float>(std::sin(k * a) * r);
        p.position.z = static_cast<float>(std::cos(k * a) * r);
        p.PinAll();
    }
}

bool Windsock::HasWholeTube() const {
    // Three rows keep the neighbours above and below distinct once the rows wrap. Two columns give
    // each particle a neighbour along the sock, without which TubeNormals would divide by zero
    // triangles.
    return width >= 2 && height >= 3 && particles.size() == size_t(width) * height;
}

void Windsock::Neighbours(unsigned i, std::vector<unsigned>& out) const {
    const unsigned count = width * height, col = i % width;
    out.clear();
    if (col > 0) out.push_back(i - 1);
    if (col < width - 1) out.push_back(i + 1);
    // In the 14 by 9 grid, particle 3 in the first row has 3 + 126 - 14 = 115 above it, and 115 in
    // the last row has 115 + 14 - 126 = 3 below it.
    out.push_back(i >= width ? i - width : i + count - width);
    out.push_back(i + width < count ? i + width : i + width - count);
}

void Windsock::RelaxConstraints(float) {
    if (!HasWholeTube()) return;
    const unsigned count = width * height;
    for (int pass = 0; pass < 3; ++pass) {
        // The last particle is not visited itself; its links are still relaxed when the loop
        // visits its neighbours.
        for (unsigned f = 0; f + 1 < count; ++f) {
            // The rest length follows the visited particle's column, so a link between columns 0
            // and 1 is drawn toward 0.25 from one end and about 0.239 from the other.
            const float rest = RestLength(f % width, width);
            Neighbours(f, around);
            RopeParticle& a = *particles[f];
            for (unsigned g : around) {
                RopeParticle& b = *particles[g];
                const glm::vec3 v = a.position - b.position;
                const float d = FastDistance(v.x * v.x + v.y * v.y + v.z * v.z);
                const glm::vec3 n = v / d;
                // The last argument is positive for a stretched link and negative for a squeezed
                // one: in column 0, a distance of 0.3 gives 0.05 and one of 0.2 gives -0.05.
                RopeParticle::ShareCorrection(a, b, n, d - rest);
            }
            a.ApplyCorrection();
            for (unsigned g : around) particles[g]->ApplyCorrection();
        }
    }
}

std::vector<float> Windsock::TubeTexCoords(unsigned columns, unsigned rows) {
    std::vector<float> out;
    out.reserve(size_t(columns) * rows * 2);
    // A single column or row would divide by 0, so its coordinate is divided by 1 and stays 0.
    const float across = columns > 1 ? static_cast<float>(columns - 1) : 1.0f;
    const float round = rows > 1 ? static_cast<float>(rows - 1) : 1.0f;
    for (unsigned i = 0; i < columns * rows; ++i) {
        out.push_back(static_cast<float>(i % columns) / across);
        out.push_back(static_cast<float>(i / columns) / round);
    }
    return out;
}

std::vector<unsigned int> Windsock::TubeIndices(unsigned w, unsigned h) {
    std::vector<unsigned int> out;
    if (w < 4 || h < 2) return out;
    const unsigned n = w * h;
    for (unsigned o = 0; o + w < n; ++o) {
        const unsigned col = o % w;
        // Each particle adds the triangle to its right and the one down to its left; together,
        // neighbours in a row fill the quad between them. The edge columns leave out the triangle
        // that would reach into another row.
        if (col != w - 1) out.insert(out.end(), {o, o + 1, o + w});
        if (col != 0) out.insert(out.end(), {o, o + w, o + w - 1});
    }
    // The last row back to the first closes the tube.
    for (unsigned j = n - w; j < n; ++j) {
        const unsigned t = j + w - n;
        if (j != n - 1) out.insert(out.end(), {j, j + 1, t});
        if (j % w != 0) out.insert(out.end(), {j, t, t - 1});
    }
    // The quads nearest the mouth and the tail, turned round.
    for (unsigned k = 0; k < n; ++k) {
        const unsigned col = k % w;
        const bool lastRow = k >= n - w;
        const unsigned below = lastRow ? k + w - n : k + w;
        // The first two columns repeat the quad on their right and the last two the quad on their
        // left. With 14 columns those are quads 0-1, 1-2, 11-12 and 12-13, with the opposite
        // winding to the grid's.
        if (col <= 1 && col < w - 2) {
            out.insert(out.end(), {k, below, k + 1});
            out.insert(out.end(), {k + 1, below, below + 1});
        } else if (col >= w - 2) {
            out.insert(out.end(), {k - 1, below, k});
            out.insert(out.end(), {k - 1, below - 1, below});
        }
    }
    return out;
}

void Windsock::TubeNormals(std::vector<float>& out) const {
    // Sized and zeroed before the check, so the caller gets three floats per particle even without
    // a whole tube.
    out.assign(particles.size() * 3, 0.0f);
    if (!HasWholeTube()) return;
    const unsigned count = width * height;
    for (unsigned m = 0; m < count; ++m) {
        const unsigned col = m % width;
        // -1: no such neighbour. Round the particle: right, down, left, up.
        const long round[4] = {col < width - 1 ? long(m + 1) : -1,
                               long(m + width < count ? m + width : m + width - count),
                               col > 0 ? long(m - 1) : -1, long(m >= width ? m - width : m + count - width)};
        const glm::vec3& p = particles[m]->position;
        glm::vec3 sum(0.0f);
        int triangles = 0;
        for (int k = 0; k < 4; ++k) {
            const long a = round[k], b = round[(k + 1) % 4];
            // At the two ends, two of the four triangles drop out. Particle 0 of the 14 by 9 grid
            // has no left neighbour, so only the pairs (1, 14) and (112, 1) count.
            if (a < 0 || b < 0) continue;
            sum += glm::cross(particles[a]->position - p, particles[b]->position - p);
            ++triangles;
        }
        const glm::vec3 normal = -sum / static_cast<float>(triangles);
        out[m * 3] = normal.x;
        out[m * 3 + 1] = normal.y;
        out[m * 3 + 2] = normal.z;
    }
}

void Windsock::BuildMesh() { BuildMeshWith(TubeTexCoords(width, height), TubeIndices(width, height)); }

void Windsock::UpdateMesh(float) {
    // A model a scene file named in place of the sock is shared: never
    // written into.
    MeshData* mesh = GeneratedMesh();
    if (!mesh || !HasWholeTube()) return;
    // Texture coordinates and indices depend only on the grid's size, so these two streams are all
    // that a frame has to send.
    GridPositions(framePositions);
    TubeNormals(frameNormals);
    UploadArray(mesh->positionBuffer, framePositions, GL_STATIC_DRAW);
    UploadArray(mesh->normalBuffer, frameNormals, GL_STATIC_DRAW);
}

void Windsock::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WINDSOCK");
    const Color& colour = material.color;
    // White is left out of the record, and so is a black specular colour below; the size and
    // breeze are not written, as Configure sets them.
    if (colour.r != 1.0f || colour.g != 1.0f || colour.b != 1.0f || colour.a != 1.0f)
        WriteColour(writer, "color", colour, true);
    const Color& specular = material.specularValue;
    if (specular.r != 0.0f || specular.g != 0.0f || specular.b != 0.0f) {
        WriteNumberJSON(writer, "specularIntensity", material.specularIntensity, 1.0f);
        WriteColour(writer, "specularValue", specular, false);
    }
    if (material.unlit) {
        writer.Key("unlit");
        writer.Bool(true);
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}
