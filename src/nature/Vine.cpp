/*
 * Draws a tube along a path of nodes, grows or shrinks it by a tween on one growth value, and
 * hangs leaves on it. SetPath comes first: it clamps the counts, measures the path, builds the
 * mesh and places the leaves. BuildMesh makes what depends on the path (centres, directions, unit
 * rings, indices), and UpdateMesh turns that into radii and vertices from the current growth and
 * clock. Update repeats the second half each frame while growth is not 0. Grow and Shrink also
 * play a sound and save the new state, unless they are instant.
 */
#include "nature/Vine.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "nature/PrivateMesh.h"
#include "nature/VineLeaf.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "scene/Light.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"

namespace {

const int kSine = 1, kInOut = 2;
const double kPi = 3.141592653589793;
const float kTwoPi = 6.2831853f;
// Texture coordinates scroll this much per frame; they are brought back
// by whole repeats before a float would lose the step.
const float kScroll = 0.002f;
const float kScrollWrap = 1024.0f;
// A leaf for every this many path units.
const float kLeafSpacing = 1.5f;

}  // namespace

// One pointer shared by all vines; setting it to null silences them, as PlayChangeSound tests it.
Vine::SoundPlayer Vine::playSound = &AudioManager::PlaySound;

Vine::Vine(int newId) : id(newId) {
    // A negative id asks for a random one from 0 to 1048575: a draw of 2147483648 gives 524288.
    // The id is part of the save key, so two vines of one room with equal ids would share a saved
    // state.
    if (id < 0) id = static_cast<int>(RandomUInt32() * (1.0 / 4294967296.0) * 1048576.0);
    typeName = "VINE";
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("vine_texture", true);
}

Vine::~Vine() {
    // Before the fields it writes go: a vine deleted mid-grow leaves no
    // tween behind. The leaves go with the children.
    // The base deletes the vine's own model and mesh.
    tweenOwner.CancelAll();
    mesh = nullptr;
}

// Summed in double so that many short pieces are not lost to rounding. Fewer than two nodes give
// 0, which callers treat as no shape.
float Vine::PathLength(const std::vector<glm::vec3>& path) {
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) total += glm::distance(path[i], path[i + 1]);
    return static_cast<float>(total);
}

// The thickness factor at share h of the path, falling to 0 at its end. Length 20 with a tip of
// 10: h 0.75 lies 15 along, leaving 5 / 10 = 0.5. A tip longer than the vine thins even the root,
// and one of 0, below 0 or NaN means no taper.
float Vine::Taper(float h, float length, float tipLength) {
    if (!(tipLength > 0.0f)) return 1.0f;
    if (length * h > length - tipLength) return (length - length * h) / tipLength;
    return 1.0f;
}

float Vine::Front(float h, float grown, float taper) {
    if (h > grown) return 0.0f;
    return std::min(4.0f * std::fabs(grown - h), 1.0f) * taper;
}

// Swells between 1 and 1.5 times the width, in a wave that runs toward higher sections as the
// clock rises.
float Vine::Ripple(int section, float clock) { return 1.0f + (std::sin(0.25f * section - clock) + 1.0f) / 4.0f; }

// Gives count + 1 centres and tangents, spaced evenly by distance rather than by node: count 4 on
// length 8 gives 0, 2, 4, 6 and the end. The length must be the one measured from this path.
// Unusable input leaves both lists empty, which BuildMesh and HasShape read as no shape.
void Vine::SectionCenters(const std::vector<glm::vec3>& path, int count, float length, float clock,
                          std::vector<glm::vec3>& centers, std::vector<glm::vec3>& tangents) {
    centers.clear();
    tangents.clear();
    if (path.size() < 2 || !(length > 0.0f) || !std::isfinite(length) || count < 1) return;
    // The last segment with length: the tip's direction, and where a
    // distance that rounding puts past the end lands.
    std::size_t last = path.size() - 1;
    while (last > 0 && glm::distance(path[last - 1], path[last]) <= 0.0f) --last;
    // A positive measured length means some segment has length, so last is at least 1 here and
    // normalize gets no zero vector.
    const glm::vec3 lastTangent = glm::normalize(path[last] - path[last - 1]);
    for (int m = 0; m < count; ++m) {
        float d = static_cast<float>(m) / static_cast<float>(count) * length;
        glm::vec3 center = path[last];
        glm::vec3 tangent = lastTangent;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            const float piece = glm::distance(path[k], path[k + 1]);
            // Repeated nodes make a segment of no length, which would divide by 0 below.
            if (!(piece > 0.0f)) continue;
            // With pieces of 3 and 5, distance 4 passes the first and lands 1 into the second, u =
            // 0.2.
            if (d <= piece) {
                const float u = d / piece;
                center = path[k] + (path[k + 1] - path[k]) * u;
                tangent = (path[k + 1] - path[k]) / piece;
                break;
            }
            d -= piece;
        }
        // This bend is fixed when the mesh is built: UpdateMesh reads the centres without
        // computing them again.
        center.x += 0.25f * std::sin(0.25f * m + 0.25f * clock);
        centers.push_back(center);
        tangents.push_back(tangent);
    }
    // The closing ring sits exactly on the path's end, without the bend.
    centers.push_back(path.back());
    tangents.push_back(tangents.back());
}

std::vector<glm::vec4> Vine::UnitRing(const glm::vec3& tangent, int count) {
    std::vector<glm::vec4> ring;
    if (count < 1) return ring;
    const float step = kTwoPi / static_cast<float>(count);
    ring.reserve(count);
    for (int i = 0; i < count; ++i) ring.emplace_back(std::cos(i * step), std::sin(i * step), 0.0f, 0.0f);
    if (tangent == glm::vec3(0.0f, 1.0f, 0.0f)) return ring;
    glm::vec3 up(0.0f, 0.0f, 1.0f);
    // Along z the usual up gives no sideways axis: the turn would be NaN.
    if (glm::length(glm::cross(tangent, up)) < 1e-6f) up = glm::vec3(0.0f, 1.0f, 0.0f);
    // The inverse of a view matrix turns -z toward the tangent, so the circle drawn in x and y
    // ends up across the path. With w 0 the points take the rotation alone.
    const glm::mat4 turn = glm::inverse(glm::lookAt(glm::vec3(0.0f), tangent, up));
    for (glm::vec4& point : ring) point = turn * point;
    return ring;
}

void Vine::SetRoom(Entity* newRoom, const std::string& name) {
    room = newRoom;
    roomName = newRoom ? name : std::string();
}

// States are stored under this text, such as "cellar_VINE7_STATE", so changing its form would lose
// those already saved.
std::string Vine::GetSaveKey() const {
    if (!room) return "NULL";
    return roomName + "_VINE" + std::to_string(id) + "_STATE";
}

// Both tests are needed: a later path without length empties the centres while the mesh of the
// earlier one stays.
bool Vine::HasShape() const { return !sectionCenters.empty() && mesh; }

void Vine::SetPath(const VineParameters& params) {
    nodes = params.nodes;
    if (nodes.size() > kMostNodes) {
        Log::Write("A VINE has " + std::to_string(nodes.size()) + " nodes; it keeps the first " +
                   std::to_string(kMostNodes) + ".");
        nodes.resize(kMostNodes);
    }
    // At least 1 of each, because both are used as divisors when the mesh is built.
    segments = std::min(std::max(params.segments, 1), kMostSegments);
    sections = std::min(std::max(params.sections, 1), kMostSections);
    startClosed = params.startClosed;
    radius = params.radius;
    falloff = params.falloff;
    pathLength = PathLength(nodes);
    if (!(pathLength > 0.0f) || !std::isfinite(pathLength))
        Log::Write("A VINE's path has no length one can measure (under two distinct nodes, or beyond any "
                   "float); it draws nothing.");
    Remeasure();
    RebuildLeaves();
    // Comes last, since an instant shrink measures and builds again from the nodes and counts set
    // above.
    if (startClosed) Shrink(true);
}

void Vine::Remeasure() {
    pathLength = PathLength(nodes);
    BuildMesh();
    UpdateMesh();
}

void Vine::BuildMesh() {
    SectionCenters(nodes, sections, pathLength, time, sectionCenters, sectionTangents);
    if (sectionCenters.empty()) {
        sectionRadii.clear();
        unitRings.clear();
        rings.clear();
        return;
    }
    // Made for the first usable path only; later builds refill the same buffers.
    if (!mesh) {
        auto* generated = new ModelData();
        generated->mesh = new MeshData();
        generated->mesh->CreateBuffers();
        SetModelCopy(generated);
        ownsModelCopy = true;
        mesh = generated->mesh;
    }
    // Six vertices per quad with none shared, so the indices simply count up: 6 segments by 10
    // sections make 360.
    const std::size_t vertices = static_cast<std::size_t>(segments) * sections * 6;
    mesh->indices.resize(vertices);
    for (std::size_t i = 0; i < vertices; ++i) mesh->indices[i] = static_cast<unsigned int>(i);
    // The index buffer binding belongs to the bound vertex array, so that is bound first and
    // released afterwards.
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(unsigned int)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);

    unitRings.clear();
    unitRings.reserve((sections + 1) * segments);
    for (const glm::vec3& tangent : sectionTangents) {
        const std::vector<glm::vec4> ring = UnitRing(tangent, segments);
        unitRings.insert(unitRings.end(), ring.begin(), ring.end());
    }

    // One (u, v) per vertex, the quad's own column across the ring.
    mesh->texCoords.clear();
    mesh->texCoords.reserve(vertices * 2);
    for (std::size_t quad = 0; quad < vertices / 6; ++quad) {
        const float a = static_cast<float>(quad % segments) / segments;
        // The last column wraps to 0 and is set to 1, or the texture would run backwards across
        // it: with 4 segments it spans 0.75 to 1. Quads are counted in the order in which
        // UpdateMesh writes them.
        float b = static_cast<float>((quad + 1) % segments) / segments;
        if (b == 0.0f) b = 1.0f;
        mesh->texCoords.insert(mesh->texCoords.end(), {a, 0.0f, a, 1.0f, b, 1.0f, a, 0.0f, b, 1.0f, b, 0.0f});
    }
    UploadFloats(mesh->texCoordBuffer, mesh->texCoords, GL_DYNAMIC_DRAW);
    sectionRadii.assign(sections + 1, 0.0f);
    mesh->extent = 0.0f;
}

void Vine::UpdateMesh() {
    if (!HasShape()) return;
    for (float& coordinate : mesh->texCoords) {
        coordinate -= kScroll;
        if (coordinate < -kScrollWrap) coordinate += kScrollWrap;
    }
    UploadFloats(mesh->texCoordBuffer, mesh->texCoords, GL_DYNAMIC_DRAW);

    for (int i = 0; i < sections; ++i) {
        const float h = static_cast<float>(i) / sections;
        sectionRadii[i] = Front(h, growth, Taper(h, pathLength, falloff)) * Ripple(i, time);
    }
    // The end ring has no width, which closes the tube to a point.
    sectionRadii[sections] = 0.0f;

    rings.resize(unitRings.size());
    for (int j = 0; j <= sections; ++j) {
        // w is 0 in the centre as in the ring points, so the sum stays a plain offset.
        const glm::vec4 center(sectionCenters[j], 0.0f);
        for (int k = 0; k < segments; ++k) {
            const std::size_t at = static_cast<std::size_t>(j) * segments + k;
            rings[at] = unitRings[at] * (sectionRadii[j] * radius) + center;
        }
    }

    const std::size_t vertices = static_cast<std::size_t>(segments) * sections * 6;
    mesh->positions.resize(vertices * 3);
    mesh->normals.resize(vertices * 3);
    std::size_t v = 0;
    float extent = 0.0f;
    auto put = [&](int j, int k, bool flat, const glm::vec3& tangent) {
        const glm::vec3 point(rings[static_cast<std::size_t>(j) * segments + k]);
        // The outward normal is not brought to unit length; it is as long as the ring is wide from
        // its centre.
        const glm::vec3 normal = flat ? tangent : point - sectionCenters[j];
        for (int c = 0; c < 3; ++c) {
            mesh->positions[v + c] = point[c];
            mesh->normals[v + c] = normal[c];
            extent = std::max(extent, std::fabs(point[c]));
        }
        v += 3;
    };
    for (int j = 0; j < sections; ++j) {
        for (int k = 0; k < segments; ++k) {
            // The last column joins back to the first, closing the tube.
            const int next = (k + 1) % segments;
            // A ring of no width has no outward side: the path's way.
            const bool flat = glm::vec3(rings[static_cast<std::size_t>(j) * segments + k]) == sectionCenters[j];
            const glm::vec3& tangent = sectionTangents[j];
            put(j, k, flat, tangent);
            put(j + 1, k, flat, tangent);
            put(j + 1, next, flat, tangent);
            put(j, k, flat, tangent);
            put(j + 1, next, flat, tangent);
            put(j, next, flat, tangent);
        }
    }
    // The largest single coordinate on any axis, not a distance from the origin.
    mesh->extent = extent;
    UploadFloats(mesh->positionBuffer, mesh->positions, GL_DYNAMIC_DRAW);
    UploadFloats(mesh->normalBuffer, mesh->normals, GL_DYNAMIC_DRAW);
}

void Vine::RebuildLeaves() {
    for (VineLeaf* leaf : leaves) {
        leaf->SetDeleteOnRemoval(true);
        leaf->MarkForRemoval();
    }
    PurgeRemovedChildren();
    for (VineLeaf* leaf : leaves) delete leaf;
    leaves.clear();
    if (!(pathLength > 0.0f) || !std::isfinite(pathLength) || nodes.empty()) return;
    const float wanted = pathLength / kLeafSpacing;
    // Compared as a float before the cast, since converting a value too large for an int is
    // undefined.
    int count = wanted > static_cast<float>(kMostLeaves + 2) ? kMostLeaves + 2 : static_cast<int>(wanted);
    if (wanted > static_cast<float>(kMostLeaves + 2))
        Log::Write("A VINE " + LogNumber(pathLength) + " long would carry more than " + std::to_string(kMostLeaves) +
                   " leaves; it carries " + std::to_string(kMostLeaves) + ".");
    // Both ends stay bare. A path of 15 gives count 10 and eight leaves, at 0.1 to 0.8; a path
    // under 4.5 gets none.
    if (count - 1 <= 1) return;
    for (int i = 1; i <= count - 2; ++i) {
        auto* leaf = new VineLeaf(this);
        leaves.push_back(leaf);
        AddChild(leaf);
        leaf->positionOnVine = static_cast<float>(i) / static_cast<float>(count);
        // Picked by share of the node count, not by distance: with 4 nodes, 0.5 gives node 2.
        std::size_t node = static_cast<std::size_t>(static_cast<float>(nodes.size()) * leaf->positionOnVine);
        if (node >= nodes.size()) node = nodes.size() - 1;
        leaf->position = nodes[node];
        // Drawn into separate variables because the order in which call arguments are evaluated is
        // not fixed.
        const float rx = static_cast<float>(RandomDouble(0.0, kPi));
        const float ry = static_cast<float>(RandomDouble(0.0, kPi));
        const float rz = static_cast<float>(RandomDouble(0.0, kPi));
        leaf->rotation = glm::vec3(rx, ry, rz);
        // Leaves shrink toward the tip: 2.85 times the radius at 0.1, 1.8 times at 0.8.
        leaf->size = (1.0f - leaf->positionOnVine / 2.0f) * 3.0f * radius;
        leaf->origin = glm::vec3(0.0f, -0.2f, 0.0f);
    }
}

void Vine::Grow(bool instant) {
    // FollowRoomLight may ask every frame, so a vine already full or on its way must not restart
    // its tween and sound.
    if (growth >= kFullGrowth || growing) return;
    if (instant) {
        growing = shrinking = false;
        // A tween still running would overwrite the value set next.
        Tween::RemoveTweensOf(&growth);
        growth = kFullGrowth;
        return;
    }
    growing = true;
    shrinking = false;
    PlayChangeSound("vegetation//vine_grow");
    // Drops a shrink in progress; the new tween starts from the width reached so far. It writes
    // into this object, hence the owner that the destructor cancels.
    Tween::RemoveTweensOf(&growth);
    Tween::To({{&growth, kFullGrowth}}, kSine, kInOut, 0.0f, nullptr, Tweener::GetInstance(), kGrowSeconds,
              &tweenOwner);
    // Saves where the vine is heading, without waiting for the tween to end.
    Save(true);
}

void Vine::Shrink(bool instant) {
    if (growth <= 0.0f || shrinking) return;
    if (instant) {
        growing = shrinking = false;
        Tween::RemoveTweensOf(&growth);
        growth = 0.0f;
        // Update leaves the mesh alone at growth 0, so the closed shape has to be written here.
        Remeasure();
        RebuildLeaves();
        return;
    }
    shrinking = true;
    growing = false;
    PlayChangeSound("vegetation//vine_shrink");
    Tween::RemoveTweensOf(&growth);
    Tween::To({{&growth, 0.0f}}, kSine, kInOut, 0.0f, nullptr, Tweener::GetInstance(), kShrinkSeconds,
              &tweenOwner);
    Save(false);
}

void Vine::PlayChangeSound(const char* stem) {
    SceneManager* held = AttachedScene();
    if (!held || !playSound) return;
    // The pan reads the position from the matrix, so that is brought up to date first.
    UpdateMatrix();
    // A camera 50 units further along x than the vine gives 0.5.
    const float pan = (held->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f;
    // The low two bits choose one of four variants, numbered 0 to 3.
    playSound(stem + std::to_string(RandomUInt32() & 3u), 0, 1.0f, pan);
}

void Vine::Save(bool grown) {
    if (!room) {
        Log::Write("A VINE without a room changed; there is no key to save it under.");
        return;
    }
    GameIO::GetInstance()->SetBool(GetSaveKey(), grown, true);
}

void Vine::OnAddedToScene(SceneManager* newScene) { Entity::OnAddedToScene(newScene); }

void Vine::FollowRoomLight() {
    // Applies to one named room, and only while the vine is its direct child. The first spot light
    // decides for the vine.
    if (!room || parent != room || roomName != "room_factory2_d2" || room->spotLights.empty()) return;
    SpotLight* spot = room->spotLights.front();
    if (!spot) return;
    if (spot->GetCurrentIntensity() > 0.1f)
        Grow(false);
    else
        Shrink(false);
}

void Vine::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    FollowRoomLight();
    // A fully shrunk vine rests: neither its clock nor its mesh moves until growth leaves 0.
    if (growth != 0.0f) {
        if (std::isfinite(dt) && dt > 0.0f) time += dt;
        UpdateMesh();
    }
    if (growth <= 0.0f || growth >= kFullGrowth) growing = shrinking = false;
}

void Vine::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("VINE");
    writer.Key("sections");
    writer.Int(sections);
    writer.Key("segments");
    writer.Int(segments);
    WriteNumberJSON(writer, "radius", radius, 1.0f);
    WriteNumberJSON(writer, "falloff", falloff, 10.0f);
    writer.Key("id");
    writer.Int(id);
    writer.Key("nodes");
    writer.StartArray();
    for (const glm::vec3& node : nodes) {
        writer.StartArray();
        // JSON has no NaN or infinity, so such a coordinate is written as 0.
        for (int c = 0; c < 3; ++c) writer.Double(std::isfinite(node[c]) ? node[c] : 0.0);
        writer.EndArray();
    }
    writer.EndArray();
    writer.Key("startClosed");
    writer.Bool(startClosed);
    WriteTransformJSON(writer);
    writer.EndObject();
}
