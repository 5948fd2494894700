/*
 * Builds a strip of textured quads as a model of its own and ripples it by uploading new positions
 * on every update. The constructor limits the segment count before BuildMesh makes the mesh, whose
 * position list then serves as the rest shape. Update calls Animate, which advances waveTime and
 * works out each vertex from that rest shape, not from the last frame, so the displacement never
 * accumulates.
 */
#include "effects/RainbowRibbon.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void UploadArray(GLuint buffer, const std::vector<float>& data, GLenum usage) {
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.empty() ? nullptr : data.data(), usage);
}

}  // namespace

RainbowRibbon::RainbowRibbon(int32_t segmentCount) : segments(segmentCount) {
    typeName = "RAINBOWRIBBON";
    if (segments < 0 || segments > kMaxSegments) {
        const int32_t kept = segments < 0 ? 0 : kMaxSegments;
        Log::Write("A RAINBOWRIBBON's \"segments\" of " + std::to_string(segments) + " is held at " +
                   std::to_string(kept) + ".");
        segments = kept;
    }
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("rainbow", true);
    material.alphaDiscardLimit = 0.125f;
    material.unlit = true;
    BuildMesh();
    // Set after the first build, so that a later BuildMesh knows the current model is the ribbon's
    // own and frees it.
    ownsModelCopy = true;
}

RainbowRibbon::~RainbowRibbon() = default;

void RainbowRibbon::SetModel(ModelData* newModel) {
    // Setting the model already in use passes silently; anything else, null included, is logged
    // and ignored.
    if (newModel == model) return;
    Log::Write("A RAINBOWRIBBON draws the strip it builds; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void RainbowRibbon::BuildMesh() {
    if (ownsModelCopy && model) {
        delete model->mesh;
        // Nulled before the model is deleted, so that its destructor cannot meet a mesh already
        // freed.
        model->mesh = nullptr;
        delete model;
        model = nullptr;
    }
    std::vector<float> positions, texCoords;
    std::vector<unsigned int> indices;
    const size_t count = segments > 0 ? static_cast<size_t>(segments) : 0;
    // Six vertices a quad, with three floats of position and two of texture coordinate each.
    positions.reserve(count * 18);
    texCoords.reserve(count * 12);
    indices.reserve(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const bool head = i + 1 == count;
        const float xa = static_cast<float>(i) * segmentWidth;
        // With three segments at the default width the quads start at 0, 0.15 and 0.3, and the
        // head ends at 1.3.
        const float xb = xa + (head ? 1.0f : segmentWidth);
        positions.insert(positions.end(), {xa, 0, 0, xb, 0, 0, xb, 1, 0, xa, 0, 0, xb, 1, 0, xa, 1, 0});
        // The body stops at 0.49, just short of the middle where the head's half begins.
        const float ua = head ? 0.5f : 0.01f, ub = head ? 1.0f : 0.49f;
        texCoords.insert(texCoords.end(), {ua, 0, ub, 0, ub, 1, ua, 0, ub, 1, ua, 1});
        // No vertices are shared, because u jumps where two quads meet; the indices simply count
        // up, 12 to 17 for the third quad.
        for (unsigned int k = 0; k < 6; ++k) indices.push_back(static_cast<unsigned int>(6 * i) + k);
    }

    model = new ModelData();
    model->name = "RAINBOWRIBBON";
    model->mesh = new MeshData();
    MeshData* mesh = model->mesh;
    mesh->CreateBuffers();
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->positionBuffer, positions, GL_DYNAMIC_DRAW);
    // Bound while the vertex array is bound, since OpenGL records the index buffer in the vertex
    // array.
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.empty() ? nullptr : indices.data(), GL_STATIC_DRAW);
    UploadArray(mesh->texCoordBuffer, texCoords, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    // Moved only after the uploads, which still read the local lists.
    mesh->positions = std::move(positions);
    mesh->texCoords = std::move(texCoords);
    mesh->indices = std::move(indices);
    // A copy of the rest shape, so GetRippledPositions has valid data before the first Animate.
    rippled = mesh->positions;
}

void RainbowRibbon::Update(float dt) {
    Entity3D::Update(dt);
    Animate(dt);
}

void RainbowRibbon::Animate(float dt) {
    // A step that is no number would leave every vertex none; a phase
    // grown large loses the float steps the wave needs, so it is brought
    // back by whole turns, which the ripple cannot tell apart.
    if (std::isfinite(dt)) waveTime += speed * dt;
    if (!std::isfinite(waveTime)) waveTime = 0.0f;
    if (std::fabs(waveTime) > 1.0e4f) waveTime = static_cast<float>(std::fmod(waveTime, 2.0 * kPi));
    if (!model || !model->mesh) return;
    MeshData* mesh = model->mesh;
    const std::vector<float>& rest = mesh->positions;
    rippled.resize(rest.size());
    // Without a usable wavelength the phase is 0 everywhere and the strip sways as a whole.
    const bool divides = waveLength != 0.0f && std::isfinite(waveLength);
    for (size_t v = 0; v + 2 < rest.size(); v += 3) {
        const float x = rest[v], y = rest[v + 1], z = rest[v + 2];
        // The wave repeats after waveLength times two pi, so the default 0.25 gives about 1.57
        // units from crest to crest.
        const float phase = divides ? x / waveLength : 0.0f;
        rippled[v] = x;
        rippled[v + 1] = y + 0.1f * std::sin(phase + waveTime);
        // The time is subtracted here and added above, so the y and z waves run along the strip in
        // opposite directions, each up to 0.1 from rest.
        rippled[v + 2] = z + 0.1f * std::cos(phase - waveTime);
    }
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->positionBuffer, rippled, GL_DYNAMIC_DRAW);
    GL::BindVertexArray(0);
}

void RainbowRibbon::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("RAINBOWRIBBON");
    writer.Key("segments");
    writer.Int(segments);
    WriteTransformJSON(writer);
    writer.EndObject();
}
