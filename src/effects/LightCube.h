#pragma once
#include <cstdint>

#include "effects/LightObject.h"

// A glowing cube (the model "cube", turned about its middle) with nine
// point lights: eight on a circle of radius 0.5 at its bottom and top faces,
// at half the cube's radius, and one in its middle at the full radius. In
// mode 1 it spins at its three rates; any other mode keeps it still.
class LightCube : public LightObject {
public:
    static constexpr int kLightCount = 9;

    explicit LightCube(int32_t cubeMode);
    ~LightCube() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void Build() override;
    void UpdateMesh(float dt) override;

    // Where light i stands in the cube's model space.
    static glm::vec3 LightPlace(int i);

    int32_t mode;
    float rotateX = 0.0f;  // radians per second, added in mode 1
    float rotateY = 0.0f;
    float rotateZ = 0.0f;
};
