#pragma once
#include "nature/LeafVolume.h"

// A box of snow around the camera: white flakes that fall, flutter and
// wrap inside it, drawn in one instanced call. The box follows the camera
// across the ground (x and z), never up or down, so the snow never runs
// out. Without flakes it draws nothing.
class SnowVolume : public LeafVolume {
public:
    SnowVolume(int width, int height, int depth, float density);
    ~SnowVolume() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    // width x height x depth x density flakes, truncated and capped as the
    // leaves are.
    void Generate() override;
};
