#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// A flat-shaded animated sea: a grid of unshared triangles on the x-z plane
// moved every frame by two Gerstner waves along one direction and a circular
// sine wave spreading from a point, with per-triangle normals so the facets
// catch the light. Owns its generated model.
class LowPolyWater : public Entity3D {
public:
    LowPolyWater(int width, int height, float gerstSpeed, float gerstWavelength, float gerstQ, float sineMagnitude,
                 float sineSpeed, float sineWavelength, float directionX, float directionZ, float sineOriginX,
                 float sineOriginY, float gerstMagnitude);

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The grid is the sea: another model in its place would be moved by an
    // update sized for the grid. Refused, logged.
    void SetModel(ModelData* newModel) override;
    void DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude) override;
    void BindUniforms(Shader* shader) override;

    // The wave surface over a world point (x, z), in the water's own space.
    glm::vec3 GetHeightAt(float x, float z) const;
    // The Gerstner displacement of a grid point (x, z), in grid units.
    glm::vec3 Gerstner(float x, float z) const;

    const std::vector<float>& GetDisplacedPositions() const { return displacedPositions; }

    int width, height;
    glm::vec2 sineOrigin;
    glm::vec3 direction;
    glm::vec2 normalizedDirection;  // (x, z)
    float gerstMagnitude, gerstSpeed, gerstWavelength, gerstQ;
    float gerstTime = 0.0f;
    float sineMagnitude, sineSpeed, sineWavelength;
    float sineTime = 0.0f;
    float depthFalloff = 20.0f;
    float depthBias = 0.0f;
    float depthFalloffBrightness = 1.0f;
    glm::mat4 inverseModelMatrix{1.0f};

private:
    void BuildGrid();

    std::vector<float> displacedPositions;
    bool directionReported = false;
    Texture2D* depthForDraw = nullptr;  // only during DrawDisplaced
};
