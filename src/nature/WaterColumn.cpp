/*
 * Animates a column of water by rewriting two vertex streams each frame, the texture coordinates
 * and the positions. Both are computed from the mesh's stored arrays into separate buffers, so the
 * stored data stays as the rest shape.
 */
#include "nature/WaterColumn.h"

#include <cmath>

#include "nature/PrivateMesh.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

WaterColumn::WaterColumn(const std::string& texture, float speedX, float speedY, float magnitude, float scale)
    : WaterMesh(texture, speedX, speedY, magnitude, scale) {
    typeName = "WATERCOLUMN";
    scrollsInBase = false;
    // Goes through the base's SetModel, whose private copy is needed because Update overwrites the
    // buffers.
    SetModel(ResourceManager::GetInstance()->GetModel("waterColumn"));
    material.unlit = true;
}

void WaterColumn::Update(float dt) {
    WaterMesh::Update(dt);
    elapsed += dt;
    scrollDistance += scrollSpeedY * dt;
    MeshData* mesh = model ? model->mesh : nullptr;
    if (!mesh) return;

    // Both coordinates run on the one distance: u moves at speedX x speedY
    // per second and v at speedY squared.
    const std::vector<float>& stored = mesh->texCoords;
    if (!stored.empty()) {
        scrolledCoordinates.resize(stored.size());
        // With a scale of 4 and uvScale of 2, a stored span of 0 to 1 becomes 0 to 2, so the
        // texture repeats twice.
        const float uScale = scale.x / uvScale, vScale = scale.y / uvScale;
        for (size_t i = 0; i + 1 < stored.size(); i += 2) {
            scrolledCoordinates[i] = uScale * stored[i] - scrollSpeedX * scrollDistance;
            scrolledCoordinates[i + 1] = vScale * stored[i + 1] - scrollSpeedY * scrollDistance;
        }
        UploadFloats(mesh->texCoordBuffer, scrolledCoordinates, GL_STATIC_DRAW);
    }

    // Read from the stored positions each frame, so the wobble never adds up.
    const std::vector<float>& rest = mesh->positions;
    if (rest.empty()) return;
    wobbledPositions.resize(rest.size());
    for (size_t v = 0; v + 2 < rest.size(); v += 3) {
        // The factor stays within 0.85 and 1.15. The wave travels towards lower y at 12 / 16 =
        // 0.75 units per second.
        const float w = 1.0f + 0.15f * std::sin(16.0f * rest[v + 1] + 12.0f * elapsed);
        wobbledPositions[v] = rest[v] * w;
        wobbledPositions[v + 1] = rest[v + 1];
        wobbledPositions[v + 2] = rest[v + 2] * w;
    }
    UploadFloats(mesh->positionBuffer, wobbledPositions, GL_STATIC_DRAW);
}

void WaterColumn::WriteJSON(JsonWriter& writer) { WriteFallingWaterJSON(writer); }
