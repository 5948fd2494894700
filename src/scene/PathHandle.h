#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

// The marker of one camera-path node: a cube that keeps its size on screen,
// an arrow along the node's look and a connector reaching to the next
// node's marker. It owns the arrow and the connector (as children) and only
// points at its neighbours, which belong to the same path.
class PathHandle : public Entity3D {
public:
    PathHandle();
    ~PathHandle() override;

    void Update(float dt) override;

    glm::vec3 look{0.0f};
    float speed = 1.0f;
    bool enableKaleidoscope = false;
    PathHandle* next = nullptr;
    PathHandle* previous = nullptr;
    Entity3D* arrow = nullptr;      // child
    Entity3D* connector = nullptr;  // child
};
