#include "nature/BuoyantEntity.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "nature/LowPolyWater.h"

BuoyantEntity::BuoyantEntity() {
    typeName = "BUOYANT_ENTITY";
    SetPickable(true);
}

BuoyantEntity::~BuoyantEntity() = default;

void BuoyantEntity::LinkToFirstWater(const std::vector<Entity*>& objects) {
    LowPolyWater* sea = nullptr;
    for (Entity* object : objects)
        if (object && object->GetTypeName() == "LOWPOLY_WATER")
            if ((sea = dynamic_cast<LowPolyWater*>(object))) break;
    if (!sea) return;
    for (Entity* object : objects)
        if (auto* floater = dynamic_cast<BuoyantEntity*>(object)) floater->water = sea;
}

bool BuoyantEntity::ClampLag(float& lag) {
    const float kept = std::isnan(lag) ? 0.0f : std::clamp(lag, 0.0f, 1.0f);
    const bool changed = !(kept == lag);
    lag = kept;
    return changed;
}

void BuoyantEntity::Update(float dt) {
    Entity3D::Update(dt);
    Float();
}

float BuoyantEntity::WaterHeightAt(float x, float z) const {
    const glm::vec3 s = water->GetHeightAt(x, z);
    // The point as a row vector times the matrix: its dot product with the
    // matrix's second column.
    const glm::mat4& m = water->modelMatrix;
    const float y = s.x * m[1][0] + s.y * m[1][1] + s.z * m[1][2] + m[1][3];
    return water->position.y + y + buoyantOffset;
}

void BuoyantEntity::Float() {
    if (!water) return;
    const glm::vec3 p(modelMatrix[3]);
    if (conformHeight) {
        const float target = WaterHeightAt(p.x, p.z);
        if (std::isfinite(target)) position.y += (1.0f - heightConformanceLag) * (target - position.y);
    }
    if (!conformNormal) return;
    const glm::vec3 a(8.0f, WaterHeightAt(p.x + 8.0f, p.z) - p.y, 0.0f);
    const glm::vec3 b(0.0f, WaterHeightAt(p.x, p.z + 8.0f) - p.y, 8.0f);
    const glm::vec3 cross = glm::cross(a, b);
    const float length = glm::length(cross);
    if (length > 0.0f && std::isfinite(length)) {
        const glm::vec3 next = smoothedNormal + (cross / length - smoothedNormal) * (1.0f - normalConformanceLag);
        if (std::isfinite(next.x + next.y + next.z)) smoothedNormal = next;
    }
    // Halfway between opposite normals the blend has no direction for a
    // frame (lag 0.5 on the first frame over a flat sea): the last tilt
    // stays rather than a NaN that no later frame would leave.
    if (glm::length(smoothedNormal) < 1e-6f) return;
    glm::mat4 turn = glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    if (rotation.x != 0.0f) turn = turn * glm::rotate(glm::mat4(1.0f), rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
    if (rotation.y != 0.0f) turn = turn * glm::rotate(glm::mat4(1.0f), rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
    if (rotation.z != 0.0f) turn = turn * glm::rotate(glm::mat4(1.0f), rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
    turn = turn * glm::lookAt(glm::vec3(0.0f), smoothedNormal, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 tilt = glm::inverse(turn);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(tilt[c][r])) return;  // a normal along the up axis has no lookAt either
    if (customRotation && customRotationMatrix == tilt) return;
    customRotation = true;
    customRotationMatrix = tilt;
    matrixDirty = true;  // the override is no transform value the rebuild compares
}
