#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity.h"

class ModelData;

// A rectangle of ground read from an OBJ shape, over which the first-person
// eye height follows a ramp. A plain value, copied into the first-person
// state's list.
class HeightArea {
public:
    // Reads "res/heightareas/" + file + ".obj".
    explicit HeightArea(const std::string& file);
    virtual ~HeightArea();
    HeightArea(const HeightArea&) = default;
    HeightArea& operator=(const HeightArea&) = default;

    virtual void WriteJSON(JsonWriter& writer);
    // Corners, slopes, spans and base height from the model's first shape.
    virtual void BuildFromModel(ModelData* model);

    // Whether the ground point (x, z) lies on the area, edges included. An
    // area without span (a failed build among them) holds nothing.
    bool Holds(float x, float z) const;
    // The eye height at a point the area holds, for the base eye height.
    float HeightAt(float x, float z, float eyeHeight) const;
    // The first area holding the point answers; elsewhere the base height.
    static float GroundHeight(const std::vector<HeightArea>& areas, float x, float z, float eyeHeight);

    std::string file;
    float positionX = 0.0f;
    float positionZ = 0.0f;
    float slopeX = 0.0f;
    float slopeZ = 0.0f;
    float spanX = 0.0f;
    float spanZ = 0.0f;
    float baseHeight = 0.0f;
    glm::vec3 cornerA{0.0f};
    glm::vec3 cornerB{0.0f};
    glm::vec3 cornerC{0.0f};
    glm::vec3 cornerD{0.0f};
};
