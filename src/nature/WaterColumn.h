#pragma once
#include <string>
#include <vector>

#include "nature/WaterMesh.h"

// A pillar of falling water: a water mesh on the "waterColumn" model whose
// texture scrolls along its own axis, sized by the entity's scale, and
// whose vertices wobble outward and back as the water runs down.
class WaterColumn : public WaterMesh {
public:
    WaterColumn(const std::string& displaceTexture, float scrollSpeedX, float scrollSpeedY, float displaceMagnitude,
                float uvScale);

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    const std::vector<float>& GetWobbledPositions() const { return wobbledPositions; }

    float scrollDistance = 0.0f;
    float elapsed = 0.0f;

private:
    std::vector<float> wobbledPositions;
};
