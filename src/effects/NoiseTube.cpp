/*
 * Builds a straight tube once per pair of counts and bends a copy of it each frame. BuildMesh lays
 * out the undistorted positions and the indices; UpdateMesh reads those positions, writes the
 * displaced ones to working, derives normals from them and uploads both. Update advances the noise
 * time and the scroll, rebuilds if a count has changed, then displaces. The base positions are
 * never overwritten, so distortion does not pile up from frame to frame.
 */
#include "effects/NoiseTube.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kBuiltRadius = 5.0f;

// An index buffer is recorded in whichever vertex array is bound, so callers bind the mesh's own
// array first.
template <typename T>
void Upload(GLenum target, GLuint buffer, const std::vector<T>& data) {
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

// A count of 1 becomes 2 and one of 5000 becomes 1024; a count in range comes back without a log
// line.
int32_t Clamped(int32_t count, const char* key) {
    if (count >= 2 && count <= NoiseTube::kMaxCount) return count;
    const int32_t kept = count < 2 ? 2 : NoiseTube::kMaxCount;
    Log::Write(std::string("A NOISETUBE's \"") + key + "\" of " + std::to_string(count) + " is clamped to " +
               std::to_string(kept) + ".");
    return kept;
}

}  // namespace

// The built counts are copied after clamping, so the first Update finds no difference and does not
// rebuild. UpdateMesh runs here as well, because BuildMesh leaves the normals at zero.
NoiseTube::NoiseTube(float tubeRadius, int32_t sides, int32_t segmentCount, float speedOfNoise, float speedOfScroll)
    : sidecount(sides), segments(segmentCount), radius(tubeRadius), noiseSpeed(speedOfNoise),
      scrollSpeed(speedOfScroll) {
    typeName = "NOISETUBE";
    ClampCounts();
    builtSidecount = sidecount;
    builtSegments = segments;
    BuildMesh();
    UpdateMesh();
}

NoiseTube::~NoiseTube() = default;

void NoiseTube::ClampCounts() {
    sidecount = Clamped(sidecount, "sidecount");
    segments = Clamped(segments, "segments");
}

void NoiseTube::SetModel(ModelData* newModel) {
    if (newModel == model) return;
    Log::Write("A NOISETUBE draws the tube it builds; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void NoiseTube::BuildMesh() {
    // Deleting the model deletes its mesh.
    if (ownsModelCopy) delete model;
    model = new ModelData();
    model->mesh = new MeshData();
    ownsModelCopy = true;
    MeshData* mesh = model->mesh;
    mesh->CreateBuffers();

    const int32_t sides = builtSidecount, count = builtSegments;
    // The division is done in double and then rounded to float, so the closing point may miss the
    // first by a rounding error.
    const float step = static_cast<float>(2.0 * kPi / sides);
    // Every side owns its two edge points and every segment its two rings,
    // so no vertex is shared and each side shades flat.
    std::vector<float> ring;
    ring.reserve(static_cast<size_t>(sides) * 4);
    for (int32_t i = 0; i <= sides; ++i) {
        const double angle = static_cast<double>(i) * static_cast<double>(step);
        const float x = static_cast<float>(kBuiltRadius * std::cos(angle));
        const float y = static_cast<float>(kBuiltRadius * std::sin(angle));
        // The first and last points go in once and the others twice, giving two per side: for 4
        // sides, 1 + 2 + 2 + 2 + 1 = 8.
        for (int copy = (i == 0 || i == sides) ? 1 : 2; copy > 0; --copy) ring.insert(ring.end(), {x, y, 0.0f});
    }
    mesh->positions.clear();
    mesh->positions.reserve(static_cast<size_t>(sides) * count * 12);
    // Rings are doubled in the same way, two per segment. The vertex total is 4 x sides x
    // segments, or 12 floats times that product.
    for (int32_t j = 0; j <= count; ++j)
        for (int copy = (j == 0 || j == count) ? 1 : 2; copy > 0; --copy)
            for (size_t k = 0; k < ring.size(); k += 3)
                mesh->positions.insert(mesh->positions.end(), {ring[k], ring[k + 1], static_cast<float>(j)});

    mesh->indices.clear();
    mesh->indices.reserve(static_cast<size_t>(sides) * count * 6);
    const unsigned int ringSize = 2u * static_cast<unsigned int>(sides);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t d = 0; d < sides; ++d) {
            // The first corner of side d in segment i: each segment skips two rings. With 4 sides
            // a ring has 8 vertices, so d = 1, i = 1 gives 18 and the triangles 18, 26, 19 and 19,
            // 26, 27.
            const unsigned int e = 2u * static_cast<unsigned int>(d) + 2u * ringSize * static_cast<unsigned int>(i);
            mesh->indices.insert(mesh->indices.end(), {e, e + ringSize, e + 1, e + 1, e + ringSize, e + ringSize + 1});
        }

    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions);
    GL::BindVertexArray(0);
    // Both arrays get their final size here; UpdateMesh writes into them by index and never
    // resizes them.
    mesh->normals.assign(mesh->positions.size(), 0.0f);
    working.assign(mesh->positions.size(), 0.0f);
}

void NoiseTube::UpdateMesh() {
    if (!model || !model->mesh) return;
    MeshData* mesh = model->mesh;
    const std::vector<float>& base = mesh->positions;
    const double t = noiseTime;
    const double count = builtSegments;
    // The two rings of one segment, stored one after the other: 16 vertices for 4 sides.
    const size_t segmentVertices = 4u * static_cast<size_t>(builtSidecount);
    bool wrap = false;
    for (size_t v = 0; 3 * v + 2 < base.size(); ++v) {
        const float x = base[3 * v], y = base[3 * v + 1], z = base[3 * v + 2];
        // gx and gy stay within 0.875 to 1.125 and gz within 0.5 to 1.5. They depend on the base
        // position, so copies of one point swell alike and neighbouring sides stay joined; the
        // pattern travels with the scrolling rings.
        const float gx = static_cast<float>(1.0 + 0.125 * std::sin(6.0 * kPi * x + t));
        const float gy = static_cast<float>(1.0 + 0.125 * std::cos(6.0 * kPi * y + t));
        const float gz = static_cast<float>(1.0 + 0.5 * std::cos(64.0 * kPi * z / count + t / 2.0));
        const float swell = gx * radius * gz * gy;
        float xOut = swell * x;
        // A sideways sway of up to one unit, added after the scaling so that the radius does not
        // change its size.
        xOut += static_cast<float>(std::cos(0.1 * t + y));
        // A segment wraps as a whole, decided at its first vertex.
        if (v % segmentVertices == 0) wrap = z + scroll > static_cast<float>(count);
        // With 4 segments and a scroll of 1.5, the segment starting at 3 reaches 4.5 and wraps,
        // its rings going to 0.5 and 1.5. The one starting at 2 does not wrap and spans 3.5 to
        // 4.5, past the end. Wrapping each vertex alone would stretch that one back across the
        // tube.
        const float zOut = wrap ? static_cast<float>(std::fmod(static_cast<double>(scroll) + z, count)) : scroll + z;
        working[3 * v] = xOut;
        working[3 * v + 1] = swell * y;
        working[3 * v + 2] = zOut;
    }
    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, working);

    std::vector<float>& normals = mesh->normals;
    for (size_t k = 0; k + 2 < mesh->indices.size(); k += 3) {
        const float* p[3];
        for (int c = 0; c < 3; ++c) p[c] = &working[3 * static_cast<size_t>(mesh->indices[k + c])];
        const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The first edge runs along +z and the second counter-clockwise round the ring, so with a
        // positive radius the normal points into the tube.
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A flattened triangle (a tube of radius 0) has no direction.
        for (float& component : n) component = length > 0.0f && std::isfinite(length) ? component / length : 0.0f;
        for (int c = 0; c < 3; ++c) {
            float* out = &normals[3 * static_cast<size_t>(mesh->indices[k + c])];
            // Assigned, not summed: the two corners shared by a side's triangles keep the normal
            // of the second.
            out[0] = n[0];
            out[1] = n[1];
            out[2] = n[2];
        }
    }
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, normals);
    GL::BindVertexArray(0);
}

void NoiseTube::Update(float dt) {
    ScanObject::Update(dt);
    noiseTime += noiseSpeed * dt;
    scroll += scrollSpeed * dt;
    // A value no subtraction can bring down (infinite, or so large that
    // taking one length off changes nothing) would never leave the loop.
    if (!std::isfinite(scroll)) scroll = 0.0f;
    // Uses the wanted count, which may have been edited since the last build; a count of 0 or less
    // falls back to the built one.
    const float length = static_cast<float>(segments > 0 ? segments : builtSegments);
    // With length 8 and a scroll of 50, four subtractions leave 18 and fmod then gives 2.
    for (int k = 0; scroll > length && k < 4; ++k) scroll -= length;
    if (scroll > length) scroll = std::fmod(scroll, length);
    // Clamping writes the counts back, so an out-of-range value is logged and rebuilt for once,
    // and the next frame compares equal.
    if (sidecount != builtSidecount || segments != builtSegments) {
        ClampCounts();
        builtSidecount = sidecount;
        builtSegments = segments;
        BuildMesh();
    }
    UpdateMesh();
}

// The noise time and the scroll are running values and are not written; a new tube starts both at
// 0.
void NoiseTube::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("NOISETUBE");
    WriteScanJSON(writer);
    WriteNumberJSON(writer, "radius", radius, 1.0f);
    WriteNumberJSON(writer, "noiseSpeed", noiseSpeed, 1.0f);
    WriteNumberJSON(writer, "scrollSpeed", scrollSpeed, 1.0f);
    writer.Key("sidecount");
    writer.Int(sidecount);
    writer.Key("segments");
    writer.Int(segments);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar edits the members in place; Update notices a changed count and rebuilds the mesh.
void NoiseTube::AddTweakBarVars(CTwBar* bar) {
    ScanObject::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Radius", TW_TYPE_FLOAT, &radius, "step=0.01 min=0");
    TwAddVarRW(bar, "Sidecount", TW_TYPE_INT32, &sidecount, "step=1 min=2");
    TwAddVarRW(bar, "Segments", TW_TYPE_INT32, &segments, "step=1 min=2");
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &noiseSpeed, "step=0.01");
    TwAddVarRW(bar, "ScrollSpeed", TW_TYPE_FLOAT, &scrollSpeed, "step=0.01");
}
