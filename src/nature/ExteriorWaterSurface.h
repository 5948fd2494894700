#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class FogVolume;
class ModelData;
class InteriorWaterSurface;

// An outdoor column of water. Its box shows only in the screen-displacement
// pass, bending what lies behind it through a scrolling displacement
// texture; a water surface lies on its top and a fog box fills it. The box
// is a private copy of "exterior_watersurface": each column scrolls its own
// texture coordinates, so two columns never fight over one buffer.
class ExteriorWaterSurface : public Entity3D {
public:
    ExteriorWaterSurface(float scrollX, float scrollY, const glm::vec3& dimension, float uvScale,
                         float displaceMagnitude);
    ~ExteriorWaterSurface() override;

    void Update(float dt) override;

    // The texture coordinates the box shows for the model's own (u, v).
    glm::vec2 ScrolledTexCoord(glm::vec2 uv) const { return uv * uvScale + scrollOffset; }

    glm::vec3 dimension{5.0f};
    float uvScale = 0.125f;
    float scrollX = 0.025f;
    float scrollY = -0.0125f;
    glm::vec2 scrollOffset{0.0f};
    InteriorWaterSurface* surface = nullptr;  // a child
    FogVolume* fog = nullptr;                 // a child

private:
    void LoadModel();
    void TakePrivateCopy(ModelData* shared);
    void CreateFog();
    void CreateSurface();
    void ScrollTexCoords(float dt);

    std::vector<float> scrolledTexCoords;  // reused every frame
};
