#pragma once
#include <cstddef>

#include "scene/Entity3D.h"

class WheatStalk;

// A field of wheat: stalks scattered along a spiral that sweeps to and fro
// inside a cone, each turned and sized a little at random, drawn together
// in one loop that shares the stalks' mesh and the field's lights. Stalks
// within 50 units of the centre sway, the ones beyond stand still. Neither
// the field nor its stalks can be picked. Scene files make it with
// "WHEAT_SPIRAL".
class WheatSpiral : public Entity3D {
public:
    WheatSpiral(float density, float centerX, float centerY, float directionAngle, float angleCone, float distance);
    ~WheatSpiral() override;

    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;

    // Scatters the stalks, once. A density or cone that is not above 0, or
    // a distance not above 0, makes none (logged); a field that would hold
    // more than kMaxStalks holds that many (logged).
    void Generate();
    // An angle stepped past the cone's upper edge, folded back into it as
    // whole widths of the cone are taken off.
    static float FoldIntoCone(float angle, float lo, float hi);

    static constexpr std::size_t kMaxStalks = 5000;
    // Stalks out to here sway.
    static constexpr float kWavingRadius = 50.0f;

    float centerX = 0.0f;
    float centerY = 0.0f;
    float directionAngle = 0.0f;
    float angleCone = 0.0f;
    float distance = 0.0f;
    float density = 0.0f;

private:
    bool generated = false;
};
