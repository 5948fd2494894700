#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity.h"

// One end of a rod.
struct ConstraintPoint {
    glm::vec3 position{0.0f};
    glm::vec3 previous{0.0f};
    glm::vec3 accumulated{0.0f};  // impulse for the next step; each step clears it
    glm::vec3 force{0.0f};
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    float forceScale = 1.0f;
    float weight = 1.0f;  // share in the distance correction
};

// A rod of two point masses stepped by Verlet integration under constant
// forces, held between two lengths and, on request, within a range of
// angles about its first point. Its owner embeds it and steps it; it is
// never part of a scene and draws nothing.
class LinearConstraint : public Entity {
public:
    LinearConstraint();
    ~LinearConstraint() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void UpdateMatrix() override;

    // Length over maxLength, negative when the rod points more than a
    // quarter turn from +x toward +y.
    float GetSignedDistance() const;

    ConstraintPoint pointA;
    ConstraintPoint pointB;
    float minLength = 0.0f;
    float maxLength = 0.0f;
    float inertia = 2.0f;  // 2 keeps the whole velocity, less damps it
    bool limitAngle = false;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float startAngle = 0.0f;
};
