#include "nature/WaterVolume.h"

#include <algorithm>
#include <cmath>

WaterVolume::WaterVolume() { typeName = "WATERVOLUME"; }

WaterVolume::WaterVolume(const glm::vec3& size, float startFilled) : WaterVolume() {
    dimension = size;
    startFilledAmount = startFilled;
    filledAmount = startFilled;
    box = new Entity3D();
    box->wantedModelName = "waterVolume";
    box->material.SetColor(Color(0.2f, 0.35f, 0.45f, 1.0f));
    AddChild(box);
    // The surface the floating objects ride on: the top of the box.
    waterPlane = new Entity3D();
    AddChild(waterPlane);
    Update(0.0f);
}

void WaterVolume::Update(float dt) {
    // A level outside 0..1 (bad data, or a NaN) shows as the nearest end.
    const float level = std::isfinite(filledAmount) ? std::min(std::max(filledAmount, 0.0f), 1.0f) : 0.0f;
    if (box) {
        box->scale = glm::vec3(dimension.x, dimension.y * level, dimension.z);
        box->position.y = -0.5f * dimension.y * (1.0f - level);
    }
    if (waterPlane) waterPlane->position.y = dimension.y * (level - 0.5f);
    Entity3D::Update(dt);
    // Riders read the plane's matrix, which a model-less child may not
    // refresh on its own.
    if (waterPlane) {
        UpdateMatrix();
        waterPlane->UpdateMatrix();
    }
}
