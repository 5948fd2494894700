#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// The fillable water box of a room. So far its fill level, which the valve
// puzzles write and its box shows by its height, and the plane at the top
// of the water that floating objects ride on (null for a volume built
// without a size: no water level to ride on).
class WaterVolume : public Entity3D {
public:
    WaterVolume();
    // dimension: the full box; startFilledAmount: the level at the start.
    WaterVolume(const glm::vec3& dimension, float startFilledAmount);

    // The box follows the level, its floor kept in place.
    void Update(float dt) override;

    // The entity whose model matrix gives the water level; null when none.
    Entity3D* GetWaterPlane() const { return waterPlane; }

    glm::vec3 dimension{5.0f, 5.0f, 5.0f};
    float startFilledAmount = 1.0f;
    float filledAmount = 1.0f;  // 0 empty .. 1 full; written by the valve puzzles
    Entity3D* box = nullptr;    // a child

protected:
    Entity3D* waterPlane = nullptr;  // a child when set
};
