#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class FogVolume;
class InteriorWaterSurface;
class TwinkleVolume;

// A box of water in a room whose shown height follows a fill level from 0
// to 1, eased slowly at both ends. Drawn unlit and last, and in the
// screen-displacement pass. Its children: the plane at the top of the water
// (which rafts ride on), a fog box that darkens the inside and drifting
// specks. The valve puzzles write the level; the volume saves nothing and
// starts at startFilledAmount.
//
// Draws from a private copy of the "waterVolume" model, whose texture
// coordinates it rewrites every frame.
class WaterVolume : public Entity3D {
public:
    WaterVolume(const glm::vec3& dimension, int density, float scrollX, float scrollY, float uvScale,
                float displaceMagnitude, float startFilledAmount);

    // Shows the level, puts the surface at the top of the water and scrolls
    // the texture.
    void Update(float dt) override;
    // The starting level, not the current one, and no scale.
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // The fraction of the height a fill level shows: 0.025 at 0, 1.025 at 1.
    static float DisplayedAmount(float filledAmount);
    // This frame's texture coordinates, as uploaded.
    const std::vector<float>& GetTextureCoordinates() const { return coordinates; }

    glm::vec3 dimension;
    glm::vec3 lastScale;
    int density;
    float uvScale;
    float scrollX;
    float scrollY;
    glm::vec2 scrollOffset{0.0f};
    float startFilledAmount;
    float filledAmount;  // 0 empty .. 1 full; written by the valve puzzles
    float displayedAmount;

    InteriorWaterSurface* surface = nullptr;  // a child
    FogVolume* fogVolume = nullptr;           // a child
    TwinkleVolume* twinkleVolume = nullptr;   // a child

private:
    void UpdateTextureCoordinates(float dt, bool changed);

    std::vector<float> coordinates;  // reused every frame
};
