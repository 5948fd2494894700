#include "effects/MorphCube.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Random.h"
#include "app/Tween.h"
#include "effects/MorphColony.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"

namespace {

constexpr int kEaseIn = 0, kEaseOut = 1, kEaseInOut = 2;
constexpr float kQuarterTurn = 1.57079633f;
constexpr float kPinch = 0.7071f;
constexpr int kVertices = 36;

const glm::vec3 kUnitCorners[8] = {
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
};

// Kinds 1 to 6: the side that leads and the side that follows.
struct StepMove {
    int axis;
    float delta;
    int lead[4];
    int trail[4];
};
const StepMove kSteps[6] = {
    {0, -1.0f, {0, 4, 3, 7}, {1, 5, 2, 6}}, {0, 1.0f, {1, 5, 2, 6}, {0, 4, 3, 7}},
    {1, -1.0f, {0, 1, 4, 5}, {3, 2, 7, 6}}, {1, 1.0f, {3, 2, 7, 6}, {0, 1, 4, 5}},
    {2, 1.0f, {4, 5, 7, 6}, {0, 1, 2, 3}},  {2, -1.0f, {0, 1, 2, 3}, {4, 5, 7, 6}},
};

// Kinds 7 to 12: the axis, the way round and the ease of the turn.
struct TurnMove {
    int axis;
    float sign;
    int mode;
};
const TurnMove kTurns[6] = {
    {0, 1.0f, kEaseInOut}, {1, 1.0f, kEaseInOut}, {2, 1.0f, kEaseInOut},
    {0, -1.0f, kEaseInOut}, {1, -1.0f, kEaseIn},   {2, -1.0f, kEaseIn},
};

// Kinds 13 to 18: two corners slide along one axis onto the coordinate of
// two others; halfway they jump to the corners across the side (a jump
// between two equal shapes) and slide back along the other axis.
struct FoldMove {
    int moved[2];
    int firstAxis;
    int firstSource[2];
    int takeFrom[2];
};
const FoldMove kFolds[6] = {
    {{2, 6}, 1, {1, 5}, {3, 7}}, {{1, 5}, 1, {2, 6}, {0, 4}}, {{3, 7}, 1, {0, 4}, {2, 6}},
    {{0, 4}, 1, {3, 7}, {1, 5}}, {{0, 4}, 0, {1, 5}, {3, 7}}, {{2, 6}, 0, {3, 7}, {1, 5}},
};

// Each side: its two triangles and the corners of its normal,
// (c[a] - c[o]) x (c[b] - c[o]).
struct Side {
    int triangles[6];
    int a, b, o;
};
const Side kSides[6] = {
    {{0, 3, 1, 1, 3, 2}, 2, 1, 0},  // z -
    {{1, 2, 5, 5, 2, 6}, 6, 5, 1},  // x +
    {{5, 6, 4, 4, 6, 7}, 7, 4, 5},  // z +
    {{4, 7, 0, 0, 7, 3}, 3, 0, 4},  // x -
    {{4, 0, 5, 5, 0, 1}, 1, 5, 4},  // y -
    {{3, 7, 2, 2, 7, 6}, 3, 7, 6},  // y +
};

bool IsStep(int kind) { return kind >= 1 && kind <= 6; }
bool IsTurn(int kind) { return kind >= 7 && kind <= 12; }
bool IsFold(int kind) { return kind >= 13 && kind <= 18; }

int Opposite(int kind) { return kind % 2 == 1 ? kind + 1 : kind - 1; }

}  // namespace

MorphCube::MorphCube(float transitionDuration, int curve) : transitionDuration(transitionDuration), curve(curve) {
    auto* own = new ModelData();
    own->mesh = new MeshData();
    own->mesh->CreateBuffers();
    SetModel(own);
    ownsModelCopy = true;
    // A morph reaches a unit and a half from the centre.
    boundingRadius = 1.5f;
    InitCorners();
    UploadIndices();
    RebuildMesh();
    halfwayCallback = tweenOwner.MakeCallback([this] { OnHalfway(); });
    doneCallback = tweenOwner.MakeCallback([this] { OnMorphDone(); });
}

MorphCube::~MorphCube() {
    // Before the corners go: no tween may write them or call back.
    tweenOwner.CancelAll();
}

MorphColony* MorphCube::Colony() const { return dynamic_cast<MorphColony*>(parent); }

void MorphCube::InitCorners() { ResetCorners(); }

void MorphCube::ResetCorners() {
    for (int i = 0; i < 8; ++i) corners[i] = kUnitCorners[i];
}

glm::vec3 MorphCube::MoveDirection(int kind) {
    switch (kind) {
        case 1: return {-1.0f, 0.0f, 0.0f};
        case 2: return {1.0f, 0.0f, 0.0f};
        case 3: return {0.0f, -1.0f, 0.0f};
        case 4: return {0.0f, 1.0f, 0.0f};
        case 5: return {0.0f, 0.0f, 1.0f};
        case 6: return {0.0f, 0.0f, -1.0f};
        default: return {0.0f, 0.0f, 0.0f};
    }
}

void MorphCube::Update(float dt) {
    Entity3D::Update(dt);
    StepMorph(dt);
    RebuildMeshIfMoved();
}

void MorphCube::StepMorph(float dt) {
    if (delay > 0.0f) delay -= dt;
    if (morphing || !requested || delay > 0.0f) return;
    morphing = true;
    requested = false;
    delay = 0.0f;
    BeginMorph(ChooseMove());
}

int MorphCube::ChooseMove() {
    int chosen = static_cast<int>(RandomFloat(0.0f, 1.0f) * static_cast<float>(kKinds));
    if (!IsStep(chosen)) return chosen;
    MorphColony* colony = Colony();
    if (!colony) return chosen;

    const float h = colony->GetHalfExtent();
    bool turnedBack = false;
    if (std::fabs(position.x) >= h || std::fabs(position.y) >= h || std::fabs(position.z) >= h) {
        const int before = chosen;
        if (chosen == 1 && position.x <= -h) chosen = 2;
        else if (chosen == 2 && position.x >= h) chosen = 1;
        else if (chosen == 3 && position.y <= -h) chosen = 4;
        else if (chosen == 4 && position.y >= h) chosen = 3;
        else if (chosen == 5 && position.z >= h) chosen = 6;
        else if (chosen == 6 && position.z <= -h) chosen = 5;
        turnedBack = chosen != before;
    }
    // Into the hollow middle: the other way, or not at all when that way is
    // already the way back from the edge.
    if (glm::length(position + MoveDirection(chosen)) < 0.75f * h) chosen = turnedBack ? 0 : Opposite(chosen);

    if (colony->IsOccupied(this, chosen)) return static_cast<int>(RandomFloat(0.0f, 1.0f) * 12.0f + 7.0f);
    return chosen;
}

void MorphCube::BeginMorph(int newKind) {
    kind = newKind;
    morphing = true;
    Tweener* engine = Tweener::GetInstance();
    const float d = transitionDuration;
    if (IsStep(kind)) {
        const StepMove& m = kSteps[kind - 1];
        std::vector<Tween::Property> lead, trail;
        for (int i = 0; i < 4; ++i) {
            float* l = &corners[m.lead[i]][m.axis];
            float* t = &corners[m.trail[i]][m.axis];
            lead.push_back({l, *l + m.delta});
            trail.push_back({t, *t + m.delta});
        }
        Tween::To(lead, curve, kEaseIn, 0.0f, nullptr, engine, d * 0.5f, &tweenOwner);
        Tween::To(trail, curve, kEaseOut, d * 0.5f, doneCallback, engine, d * 0.5f, &tweenOwner);
    } else if (IsTurn(kind)) {
        const TurnMove& m = kTurns[kind - 7];
        float* angle = &rotation[m.axis];
        Tween::To({{angle, *angle + m.sign * kQuarterTurn}}, curve, m.mode, 0.0f, doneCallback, engine, d,
                  &tweenOwner);
        const int p = (m.axis + 1) % 3, q = (m.axis + 2) % 3;
        Tween::To({{&scale[p], kPinch}, {&scale[q], kPinch}}, curve, kEaseIn, 0.0f, halfwayCallback, engine,
                  d * 0.5f, &tweenOwner);
    } else if (IsFold(kind)) {
        const FoldMove& m = kFolds[kind - 13];
        const int a = m.firstAxis;
        Tween::To({{&corners[m.moved[0]][a], corners[m.firstSource[0]][a]},
                   {&corners[m.moved[1]][a], corners[m.firstSource[1]][a]}},
                  curve, kEaseIn, 0.0f, halfwayCallback, engine, d * 0.5f, &tweenOwner);
    } else {
        morphing = false;
    }
}

void MorphCube::OnHalfway() {
    Tweener* engine = Tweener::GetInstance();
    const float d = transitionDuration;
    if (IsTurn(kind)) {
        const int axis = kTurns[kind - 7].axis;
        const int p = (axis + 1) % 3, q = (axis + 2) % 3;
        Tween::To({{&scale[p], 1.0f}, {&scale[q], 1.0f}}, curve, kEaseOut, 0.0f, nullptr, engine, d * 0.5f,
                  &tweenOwner);
    } else if (IsFold(kind)) {
        const FoldMove& m = kFolds[kind - 13];
        const int back = 1 - m.firstAxis;
        for (int i = 0; i < 2; ++i) {
            glm::vec3& c = corners[m.moved[i]];
            foldBack[i] = c[back];
            c.x = corners[m.takeFrom[i]].x;
            c.y = corners[m.takeFrom[i]].y;
        }
        Tween::To({{&corners[m.moved[0]][back], foldBack[0]}, {&corners[m.moved[1]][back], foldBack[1]}}, curve,
                  kEaseOut, 0.0f, doneCallback, engine, d * 0.5f, &tweenOwner);
    }
}

void MorphCube::OnMorphDone() {
    morphing = false;
    if (IsStep(kind)) {
        position += MoveDirection(kind);
        ResetCorners();
    } else if (IsTurn(kind)) {
        rotation = glm::vec3(0.0f);
        scale = glm::vec3(1.0f);
    } else if (IsFold(kind) && kind != 18) {
        ResetCorners();
    }
}

void MorphCube::UploadIndices() {
    MeshData* mesh = model->mesh;
    mesh->indices.resize(kVertices);
    for (int i = 0; i < kVertices; ++i) mesh->indices[i] = static_cast<unsigned int>(i);
    // Should the colony's material carry a texture, the draw points the
    // texture stream at this buffer: it must not be empty.
    static const float kSideUv[12] = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
    mesh->texCoords.resize(kVertices * 2);
    for (int i = 0; i < kVertices * 2; ++i) mesh->texCoords[i] = kSideUv[i % 12];
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned int)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    GL::BindArrayBuffer(mesh->texCoordBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->texCoords.size() * sizeof(float)),
                   mesh->texCoords.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
}

void MorphCube::RebuildMeshIfMoved() {
    if (corners != uploadedCorners) RebuildMesh();
}

void MorphCube::RebuildMesh() {
    uploadedCorners = corners;
    MeshData* mesh = model->mesh;
    mesh->positions.resize(kVertices * 3);
    mesh->normals.resize(kVertices * 3);
    float* p = mesh->positions.data();
    float* n = mesh->normals.data();
    for (const Side& side : kSides) {
        const glm::vec3& o = corners[side.o];
        const glm::vec3 normal = glm::cross(corners[side.a] - o, corners[side.b] - o);
        for (int corner : side.triangles) {
            const glm::vec3& c = corners[corner];
            *p++ = c.x;
            *p++ = c.y;
            *p++ = c.z;
            *n++ = normal.x;
            *n++ = normal.y;
            *n++ = normal.z;
        }
    }
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindArrayBuffer(mesh->normalBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->normals.size() * sizeof(float)),
                   mesh->normals.data(), GL_STATIC_DRAW);
    GL::BindArrayBuffer(mesh->positionBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->positions.size() * sizeof(float)),
                   mesh->positions.data(), GL_STATIC_DRAW);
    // The vertex array stays bound: the colony lets go of it once for all
    // its cubes.
}
