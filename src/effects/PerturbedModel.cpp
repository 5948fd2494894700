/*
 * Pulls the vertices of a private mesh copy towards points drifting over a sphere, then renews the
 * normals and uploads both. SetModel makes the copy; StepForces moves the points, bends the
 * vertices and recomputes the normals, in that order, as each step reads what the last one wrote.
 * The loaded positions stay untouched and the bent ones live in a separate array, so every frame
 * bends the rest shape and pulls do not pile up. Force i and child i belong together: BuildForces
 * makes them in pairs and PlaceHelpers relies on it.
 */
#include "effects/PerturbedModel.h"

#include <algorithm>
#include <cmath>

#include "app/Log.h"
#include "app/Tween.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"

namespace {

template <typename T>
void Upload(GLenum target, GLuint buffer, const std::vector<T>& data, GLenum usage) {
    if (target == GL_ARRAY_BUFFER)
        // Forced: a deleted buffer's name can come back for a new buffer,
        // and the cache would then skip a bind the GL needs.
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    // An empty vector's data pointer need not be null, so null is passed outright, giving a buffer
    // of size 0.
    GL::BufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(),
                   usage);
}

}  // namespace

// The built count starts equal to the asked one, so StepForces sees no change and builds nothing
// at first: a derived constructor has to call BuildForces itself.
PerturbedModel::PerturbedModel(float speed, float globalRadius, int forceCount, float globalStrength,
                               float globalOffset)
    : speed(speed),
      forceCount(forceCount),
      builtForceCount(forceCount),
      globalStrength(globalStrength),
      globalRadius(globalRadius),
      globalOffset(globalOffset) {}

// A sequence may be fading the bending when the model goes.
PerturbedModel::~PerturbedModel() { Tween::RemoveTweensOf(&strengthFactor); }

void PerturbedModel::SetModel(ModelData* newModel) {
    if (!newModel || !newModel->mesh) {
        Entity3D::SetModel(newModel);
        return;
    }
    wantsPrivateMesh = true;
    SetModelCopy(newModel);
    MeshData* mesh = model->mesh;
    // Bound before the uploads because the index buffer attaches to whichever vertex array is
    // bound.
    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions, GL_STATIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, mesh->normals, GL_STATIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords, GL_DYNAMIC_DRAW);
    if (!mesh->tangents.empty()) Upload(GL_ARRAY_BUFFER, mesh->tangentBuffer, mesh->tangents, GL_STATIC_DRAW);
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices, GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    // The shared model's name: the update does not look it up again, and
    // the record names what the file named.
    wantedModelName = newModel->name;
    modelName = newModel->name;
    // The extent at rest; DeformVertices raises the radius from here when the bent shape reaches
    // further.
    boundingRadius = mesh->extent;
    UpdateMatrix();
}

// Null when there is nothing to bend, a mesh without positions included, so callers need only this
// one test.
MeshData* PerturbedModel::BentMesh() const {
    // Only the private copy is ever written.
    if (!ownsModelCopy || !model || !model->mesh || model->mesh->positions.empty()) return nullptr;
    return model->mesh;
}

void PerturbedModel::BuildForces() {
    forces.clear();
    // Every child goes, deleted, not only the cubes of an earlier build.
    for (Entity* child : children)
        if (child) {
            child->SetDeleteOnRemoval(true);
            child->MarkForRemoval();
        }
    // The old children have to be gone before new cubes are added, or child i would no longer be
    // the marker of force i.
    UpdateChildren(0.0f);

    int count = forceCount;
    if (count < 0 || count > kMaxForceCount) {
        // Only the local count is clamped. forceCount keeps the number asked for, which the record
        // writes and StepForces compares.
        count = std::clamp(count, 0, kMaxForceCount);
        Log::Write(std::string("A ") + (typeName.empty() ? "perturbed model" : typeName) + "'s \"forceCount\" " +
                   std::to_string(forceCount) + " is outside 0 to " + std::to_string(kMaxForceCount) + "; it makes " +
                   std::to_string(count) + " forces.");
    }
    ModelData* cube = ResourceManager::GetInstance()->GetModel("cube");
    for (int i = 0; i < count; ++i) {
        // Starting values only: UpdateForces overwrites them before DeformVertices reads any.
        forces.push_back(Force{64.0f, 1.0f, 0.0f, 0.0f, 0.0f});
        auto* marker = new Entity3D();
        marker->SetModel(cube);
        marker->material.SetUnlit(true);
        marker->SetScale(10.0f, 10.0f, 10.0f);
        marker->pickingColor = pickingColor;
        marker->SetVisible(drawHelpers);
        marker->SetDeleteOnRemoval(true);
        AddChild(marker);
    }
}

void PerturbedModel::UpdateForces() {
    if (forces.empty()) return;
    const float step = static_cast<float>(2.0 * 3.141592653589793 / static_cast<double>(forces.size()));
    for (size_t i = 0; i < forces.size(); ++i) {
        // Spreads the forces evenly over a full turn: four get 0, 1.57, 3.14 and 4.71. The unequal
        // factors on a below then set the three axes out of step, so the points do not share one
        // circle.
        const float a = static_cast<float>(i) * step;
        const float px = std::sin(0.3f * a + forceTime), py = std::cos(0.9f * a + forceTime),
                    pz = std::sin(0.7f * a + forceTime);
        const float length = std::sqrt(px * px + py * py + pz * pz);
        Force& force = forces[i];
        force.radius = globalRadius;
        // A fade works on strengthFactor, so globalStrength, which the record writes, keeps its
        // set value.
        force.strength = globalStrength * strengthFactor;
        // The three waves never vanish together in practice; if they did,
        // the point would have no direction and rests at the origin.
        const float onSphere = length > 0.0f ? globalOffset / length : 0.0f;
        // Dividing by the length and multiplying by globalOffset puts the point on the sphere. At
        // forceTime 0 the first force has the waves 0, 1, 0 and sits at (0, globalOffset, 0).
        force.x = px * onSphere;
        force.y = py * onSphere;
        force.z = pz * onSphere;
    }
}

void PerturbedModel::DeformVertices() {
    MeshData* mesh = BentMesh();
    if (!mesh) return;
    deformedPositions = mesh->positions;
    float reach = 0.0f;
    for (size_t v = 0; v + 2 < deformedPositions.size(); v += 3) {
        float* p = &deformedPositions[v];
        // The forces act in turn on the vertex as already moved, so a later one measures from
        // where the earlier ones left it, and their order affects the result.
        for (const Force& force : forces) {
            const float dx = force.x - p[0], dy = force.y - p[1], dz = force.z - p[2];
            const float r = force.radius;
            // A cheap box test that spares far vertices the square root. A radius that is zero,
            // negative or NaN fails it too, so such a force bends nothing.
            if (!(std::fabs(dx) < r && std::fabs(dy) < r && std::fabs(dz) < r)) continue;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            // On the point itself there is no direction to pull in: the
            // vertex stays.
            if (!(distance < r) || distance == 0.0f) continue;
            // The pull fades from full strength near the point to nothing at the radius; dividing
            // by distance turns dx, dy and dz into a unit direction. At distance 4, radius 8 and
            // strength 2 it is 0.5 x 2 / 4 = 0.25, which moves the vertex by 1.
            const float pull = (1.0f - distance / r) * force.strength / distance;
            p[0] += dx * pull;
            p[1] += dy * pull;
            p[2] += dz * pull;
        }
        reach = std::max({reach, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
    }
    // Bent past its loaded extent, the model must not be culled early.
    if (std::isfinite(reach)) boundingRadius = std::max(mesh->extent, reach);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, deformedPositions, GL_STATIC_DRAW);
}

void PerturbedModel::RecomputeNormals() {
    MeshData* mesh = BentMesh();
    if (!mesh || deformedPositions.size() != mesh->positions.size()) return;
    // Starting from the current normals lets a vertex that no triangle uses keep its own.
    std::vector<float> normals = mesh->normals;
    // A model loaded without normals gets them here.
    normals.resize(deformedPositions.size(), 0.0f);
    const size_t vertices = deformedPositions.size() / 3;
    const std::vector<unsigned int>& indices = mesh->indices;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const size_t i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        // An index past the last vertex would read outside the array, so its triangle is left out.
        if (i0 >= vertices || i1 >= vertices || i2 >= vertices) continue;
        const float* p0 = &deformedPositions[3 * i0];
        const float* p1 = &deformedPositions[3 * i1];
        const float* p2 = &deformedPositions[3 * i2];
        const float ax = p1[0] - p0[0], ay = p1[1] - p0[1], az = p1[2] - p0[2];
        const float bx = p2[0] - p0[0], by = p2[1] - p0[1], bz = p2[2] - p0[2];
        // The cross product of two edges, left unnormalised: its length is twice the triangle's
        // area. Edges (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
        const float n[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        // A vertex shared by several triangles keeps the last one's.
        for (size_t vertex : {i0, i1, i2}) std::copy(n, n + 3, &normals[3 * vertex]);
    }
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, normals, GL_STATIC_DRAW);
    // Moved only after the upload, which still needs the contents.
    mesh->normals = std::move(normals);
}

bool PerturbedModel::StepForces(float dt) {
    if (!std::isfinite(dt)) {
        if (!badTimeReported)
            Log::Write("A " + typeName + " was given a frame time of " + LogNumber(dt) + "; it keeps its shape.");
        badTimeReported = true;
        return false;
    }
    if (forceCount != builtForceCount) {
        // Takes the asked count, even when BuildForces makes fewer, so a count out of range is
        // rebuilt and logged once and not on every frame.
        builtForceCount = forceCount;
        BuildForces();
    }
    // A running sum, which is why a time that is not finite is turned away above: it would spoil
    // every later position.
    forceTime += speed * dt;
    UpdateForces();
    DeformVertices();
    RecomputeNormals();
    // True says the points have moved, even if there was no mesh to bend, so the caller can place
    // the markers.
    return true;
}

void PerturbedModel::PlaceHelpers() {
    // The smaller count keeps both lists in range if children have been added or removed since the
    // build.
    const size_t count = std::min(forces.size(), children.size());
    for (size_t i = 0; i < count; ++i) {
        auto* marker = dynamic_cast<Entity3D*>(children[i]);
        if (!marker) continue;
        marker->SetPosition(forces[i].x, forces[i].y, forces[i].z);
        // Copied on each call, so switching DrawHelpers in the tweak bar shows or hides the cubes
        // at the next update.
        marker->SetVisible(drawHelpers);
    }
}

void PerturbedModel::WriteFlagJSON(JsonWriter& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

void PerturbedModel::WriteNameJSON(JsonWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // The length is passed, so a name with a null character inside is still written whole.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Writes nothing unless the wave is on; the speed is left out when it is exactly 1.
void PerturbedModel::WriteBreathingJSON(JsonWriter& writer) {
    if (!material.waveEnabled) return;
    WriteFlagJSON(writer, "breathing", true);
    WriteNumberJSON(writer, "breathingMultiplier", breathingMultiplier);
    if (breathingSpeed != 1.0f) WriteNumberJSON(writer, "breathingSpeed", breathingSpeed);
}

void PerturbedModel::WriteProbeJSON(JsonWriter& writer) {
    // An id of 0 or below counts as no probe and leaves the key out.
    if (cubemapProbeId > 0) {
        writer.Key("cubemapProbeID");
        writer.Int(cubemapProbeId);
    }
    if (controlProbeTransform) WriteFlagJSON(writer, "controlProbeTransform", true);
}

void PerturbedModel::WriteForceKeys(JsonWriter& writer) {
    WriteNumberJSON(writer, "globalStrength", globalStrength, 1.0f);
    WriteNumberJSON(writer, "globalRadius", globalRadius, 1.0f);
    WriteNumberJSON(writer, "globalOffset", globalOffset, 1.0f);
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    writer.Key("forceCount");
    writer.Int(forceCount);
}

// Strength, offset, radius and speed are read at every step and take effect at once. A new count
// makes the next StepForces delete all children and build again, clamped there since the bar sets
// no limits.
void PerturbedModel::AddForceTweakBarVars(CTwBar* bar) {
    TwAddVarRW(bar, "Strength", TW_TYPE_FLOAT, &globalStrength, "step=0.01");
    TwAddVarRW(bar, "Offset", TW_TYPE_FLOAT, &globalOffset, "step=0.01");
    TwAddVarRW(bar, "Radius", TW_TYPE_FLOAT, &globalRadius, "step=0.1");
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.1");
    TwAddVarRW(bar, "Count", TW_TYPE_INT32, &forceCount, "step=1");
    TwAddVarRW(bar, "DrawHelpers", TW_TYPE_BOOLCPP, &drawHelpers, "");
}
