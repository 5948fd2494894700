#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// One large leaf lying in the scene that slowly rocks about its place: the
// rotation set from outside is its rest, and the drawn rotation adds a
// small wobble to it.
class LeafPlane : public Entity3D {
public:
    LeafPlane();
    ~LeafPlane() override;

    void Update(float dt) override;
    // The rest rotation; the wobble is added by the next update.
    void SetRotation(float x, float y, float z) override;
    glm::vec3* GetRotation() override;

    float phase = 0.0f;  // radians, [0, 2 pi)
    glm::vec3 wobble{0.0f};
    glm::vec3 baseRotation{0.0f};
};
