/*
 * Slides a row of points along a polyline and sweeps a ring of corners through them, uploading the
 * resulting tube on each update. The constructor settles the counts, builds the indices and the
 * ring, and reads the path last; Update then reloads or rebuilds when asked, moves the points and
 * rewrites the vertices. The point positions link the two halves: one step writes them, the next
 * reads them. Array sizes follow the built counts, not the editable ones, so after a count changes
 * the points and the mesh must be rebuilt together.
 */
#include "effects/PathTube.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "app/InputState.h"
#include "app/Log.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PathNodes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Corner distance in the unscaled ring; UpdateMesh multiplies it by radius, so a radius of 2 puts
// the corners 10 from the tube's axis.
constexpr float kBuiltRadius = 5.0f;
constexpr int kLeftCtrlScancode = 224;
constexpr int kQScancode = 20;

// Clamps a count and logs only when it had to change it: with bounds 3 and 256, a count of 2 comes
// back as 3 and one of 300 as 256.
int32_t Held(int32_t count, int32_t least, int32_t most, const char* key) {
    if (count >= least && count <= most) return count;
    const int32_t kept = count < least ? least : most;
    Log::Write(std::string("A PATHTUBE's \"") + key + "\" of " + std::to_string(count) + " is held at " +
               std::to_string(kept) + ".");
    return kept;
}

// The inverse of the look-at turn from the origin toward the direction:
// it stands the ring's x-y plane across the direction. A direction along
// the up vector has no look-at basis with it; a side vector is taken from
// the y axis instead.
glm::mat4 TurnAcross(const glm::vec3& direction) {
    const glm::vec3 up(0.0f, 0.0f, 1.0f);
    const glm::vec3 side = glm::cross(direction, up);
    // For a unit direction the squared cross product is the squared sine of its angle to up, so
    // 1e-12 catches angles below about a millionth of a radian.
    const glm::vec3 chosenUp = glm::dot(side, side) > 1e-12f ? up : glm::vec3(0.0f, 1.0f, 0.0f);
    // lookAt carries the world into view space, so its inverse carries the ring, flat in view
    // space, out to face along the direction.
    return glm::inverse(glm::lookAt(glm::vec3(0.0f), direction, chosenUp));
}

}  // namespace

// The counts are held before they are copied to the built ones, which size everything after. No
// nodes are loaded when UpdateMesh first runs, so it sweeps the straight row laid by
// ResetControlPoints.
PathTube::PathTube(float tubeSpeed, float tubeRadius, const std::string& pathName, float pointSpacing,
                   int32_t sides, int32_t points)
    : path(pathName), controlPoints(points), spacing(pointSpacing), sidecount(sides), speed(tubeSpeed),
      radius(tubeRadius) {
    typeName = "PATHTUBE";
    material.unlit = true;
    KeepValuesUsable();
    builtSidecount = sidecount;
    builtControlPoints = controlPoints;
    ResetControlPoints();
    BuildMesh();
    UpdateControlPoints(0.0f);
    UpdateMesh();
    LoadPath();
}

PathTube::~PathTube() = default;

void PathTube::KeepValuesUsable() {
    sidecount = Held(sidecount, kMinSidecount, kMaxSidecount, "sidecount");
    controlPoints = Held(controlPoints, kMinControlPoints, kMaxControlPoints, "controlPoints");
    // Below 0 the run's end, N x spacing + 1, can fall to or below its
    // start, and the points would run ahead of the head; a spacing far
    // beyond a path's length only stretches the run past what a float
    // counts in.
    if (!(spacing >= 0.0f && spacing <= 1.0e6f)) {
        // A NaN lands here too: every comparison with it is false, and the range test is negated.
        Log::Write("A PATHTUBE's \"spacing\" of " + LogNumber(spacing) + " is not from 0 to a million; it is 1.");
        spacing = 1.0f;
    }
    if (!std::isfinite(speed)) {
        Log::Write("A PATHTUBE's \"speed\" is no number; it is 1.");
        speed = 1.0f;
    }
    // Far beyond any scene, and the corners would overflow to no number.
    if (!(std::fabs(radius) <= 1.0e6f)) {
        Log::Write("A PATHTUBE's \"radius\" of " + LogNumber(radius) + " is not within a million; it is 1.");
        radius = 1.0f;
    }
}

// Passing the model already in use is silent; any other, null included, is logged and leaves the
// swept model in place.
void PathTube::SetModel(ModelData* newModel) {
    if (newModel == model) return;
    Log::Write("A PATHTUBE draws the tube it sweeps; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void PathTube::LoadPath() {
    pathLength = 0.0f;
    segmentLengths.clear();
    if (!ReadPathFile(path, nodes)) {
        if (path.empty())
            Log::Write("A PATHTUBE names no path; the tube keeps its place.");
        else
            Log::Write("A PATHTUBE's path \"" + LogValue(path) + "\" is not a plain name; the tube keeps its place.");
        return;
    }
    // Testing k + 1 keeps an empty list from wrapping below zero. There is one length fewer than
    // nodes: nodes at 0, 3 and 7 on the x axis give 3 and 4, and a pathLength of 7.
    for (size_t k = 0; k + 1 < nodes.size(); ++k) {
        const float length = glm::distance(nodes[k], nodes[k + 1]);
        pathLength += length;
        segmentLengths.push_back(length);
    }
    // Nodes all in one place give no direction to crawl in, and a length
    // past a float's range no fraction of it.
    if (!(pathLength > 0.0f && std::isfinite(pathLength))) {
        Log::Write("Path file \"" + PathFileOf(path) + "\" gives " + std::to_string(nodes.size()) +
                   " nodes but no length to crawl along; the tube keeps its place.");
        // An empty node list is what tells UpdateControlPoints to leave the points alone.
        nodes.clear();
        segmentLengths.clear();
        pathLength = 0.0f;
    }
}

void PathTube::Update(float dt) {
    Entity3D::Update(dt);
    const InputState* input = InputState::GetInstance();
    if (input->keysNow[kLeftCtrlScancode] && input->IsKeyPressed(kQScancode)) LoadPath();
    // The tweak bar may have set what no record could.
    if (!(spacing >= 0.0f && spacing <= 1.0e6f) || !std::isfinite(speed) || !(std::fabs(radius) <= 1.0e6f))
        KeepValuesUsable();
    // The tweak bar writes the editable counts directly, so they are held again before anything is
    // sized by them. A sidecount set to 2 on a tube built with 3 goes back to 3, and the same mesh
    // is built anew.
    if (controlPoints != builtControlPoints || sidecount != builtSidecount) {
        KeepValuesUsable();
        builtControlPoints = controlPoints;
        builtSidecount = sidecount;
        ResetControlPoints();
        BuildMesh();
    }
    UpdateControlPoints(dt);
    UpdateMesh();
}

// Lays the points along the x axis, one spacing apart. With a path loaded, UpdateControlPoints
// replaces this row within the same Update.
void PathTube::ResetControlPoints() {
    pointPositions.assign(static_cast<size_t>(builtControlPoints), glm::vec3(0.0f));
    for (int32_t i = 0; i < builtControlPoints; ++i)
        pointPositions[static_cast<size_t>(i)] = glm::vec3(static_cast<float>(i) * spacing, 0.0f, 0.0f);
}

void PathTube::UpdateControlPoints(float dt) {
    if (nodes.empty()) return;
    // A step that is no number would leave travel none for good.
    if (std::isfinite(dt)) travel += speed * dt;
    // This also catches a travel that has overflowed to infinity. The restart is at 0, dropping
    // any overshoot.
    if (!std::isfinite(travel) || travel >= static_cast<float>(builtControlPoints) * spacing + 1.0f)
        travel = 0.0f;
    float f = travel;
    for (glm::vec3& point : pointPositions) {
        // The clamped value carries on to the next point. With 10 points at 0.1, a travel of 0.25
        // gives 0.15, 0.05 and then zeros, piled at the start. A travel of 1.5 gives 1, 0.9 and so
        // on down to 0.1, and so does 1.9: the tube rests at the end until travel wraps at 2.
        f -= spacing;
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        point = PointAlongPath(nodes, segmentLengths, pathLength, f);
    }
}

void PathTube::BuildMesh() {
    // Deleting the model deletes its mesh.
    if (ownsModelCopy && model) {
        delete model->mesh;
        // Cleared so that deleting the model does not free the mesh a second time.
        model->mesh = nullptr;
        delete model;
    }
    model = new ModelData();
    model->name = "PATHTUBE";
    model->mesh = new MeshData();
    ownsModelCopy = true;
    MeshData* mesh = model->mesh;
    mesh->CreateBuffers();

    const unsigned int S = static_cast<unsigned int>(builtSidecount);
    const unsigned int N = static_cast<unsigned int>(builtControlPoints);
    std::vector<unsigned int>& indices = mesh->indices;
    indices.clear();
    // Six indices for each quad between rings, then S - 2 triangles for each of the two caps: 4
    // points and 3 sides make 3 x 3 x 6 + 6 = 60.
    indices.reserve(static_cast<size_t>(N - 1) * S * 6 + static_cast<size_t>(S - 2) * 6);
    for (unsigned int j = 0; j + 1 < N; ++j)
        for (unsigned int k = 0; k < S; ++k) {
            // Ring j holds vertices j x S to j x S + S - 1. The last side closes onto corner 0:
            // with S = 4, i = 3 gives 3, 7, 0 and 0, 7, 4.
            const unsigned int i = j * S + k;
            if (k < S - 1)
                indices.insert(indices.end(), {i, i + S, i + 1, i + 1, i + S, i + S + 1});
            else
                indices.insert(indices.end(), {i, i + S, i - S + 1, i - S + 1, i + S, i + 1});
        }
    for (unsigned int s = 2; s < S; ++s) indices.insert(indices.end(), {0u, s - 1, s});
    const unsigned int last = N * S - 1;
    // Counting down winds this cap the opposite way to the first. With 2 rings of 4 the caps are 0
    // 1 2, 0 2 3 and 7 6 5, 7 5 4.
    for (unsigned int e = 0; e + 2 < S; ++e) indices.insert(indices.end(), {last, last - e - 1, last - e - 2});

    // OpenGL keeps the index buffer binding in the bound vertex array, so the array must be bound
    // first or another one would receive it.
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    mesh->positions.assign(static_cast<size_t>(N) * S * 3, 0.0f);

    ringProfile.clear();
    const float step = static_cast<float>(2.0 * kPi / builtSidecount);
    for (int32_t s = 0; s < builtSidecount; ++s) {
        const float a = static_cast<float>(s) * step;
        // Four sides give (5, 0), (0, 5), (-5, 0) and (0, -5). The w of 0 makes each corner a
        // direction that no translation can shift; UpdateMesh adds the point itself.
        ringProfile.emplace_back(kBuiltRadius * std::cos(a), kBuiltRadius * std::sin(a), 0.0f, 0.0f);
    }
}

void PathTube::UpdateMesh() {
    if (!model || !model->mesh || pointPositions.size() < 2) return;
    MeshData* mesh = model->mesh;
    std::vector<float>& out = mesh->positions;
    const size_t count = pointPositions.size();
    out.resize(count * ringProfile.size() * 3);
    glm::vec3 direction(0.0f);
    size_t v = 0;
    for (size_t i = 0; i < count; ++i) {
        // The last point has no successor, so its ring keeps the direction of the one before.
        if (i + 1 < count) direction = pointPositions[i + 1] - pointPositions[i];
        const glm::vec3& point = pointPositions[i];
        // Two points in one place (the piled rings behind the head) give no
        // direction: that ring closes onto its point.
        const float length = glm::length(direction);
        const bool turned = length > 0.0f && std::isfinite(length);
        const glm::mat4 turn = turned ? TurnAcross(direction / length) : glm::mat4(0.0f);
        for (const glm::vec4& corner : ringProfile) {
            const glm::vec3 placed = glm::vec3(turn * (corner * radius)) + point;
            out[v++] = placed.x;
            out[v++] = placed.y;
            out[v++] = placed.z;
        }
    }
    GL::BindVertexArray(mesh->vertexArray);
    // Forced past the bind cache, since a rebuild replaces the mesh and the new buffer can be
    // given the old one's name.
    GL::BindArrayBuffer(mesh->positionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.size() * sizeof(float)), out.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}

// Travel is not written, so a tube made from the record starts its crawl at 0.
void PathTube::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("PATHTUBE");
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    WriteNumberJSON(writer, "radius", radius, 1.0f);
    WriteNumberJSON(writer, "spacing", spacing, 1.0f);
    writer.Key("sidecount");
    writer.Int(sidecount);
    writer.Key("controlPoints");
    writer.Int(controlPoints);
    writer.Key("path");
    writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void PathTube::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.01");
    TwAddVarRW(bar, "Radius", TW_TYPE_FLOAT, &radius, "step=0.01 min=0");
    TwAddVarRW(bar, "Spacing", TW_TYPE_FLOAT, &spacing, "step=0.0001 min=0");
    // The bar lets 2 through, below kMinSidecount; the next Update raises it to 3.
    TwAddVarRW(bar, "Sidecount", TW_TYPE_INT32, &sidecount, "step=1 min=2");
    TwAddVarRW(bar, "ControlPoints", TW_TYPE_INT32, &controlPoints, "step=1 min=2");
}
