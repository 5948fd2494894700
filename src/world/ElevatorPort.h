#pragma once
#include <glm/vec3.hpp>

#include "world/Port.h"

// A port served by an elevator cage on a spiral tower. It is never entered
// by a click: the exterior state starts its ride and follows the cage.
//
// Owns its parts as children and its ride holder through its tween owner.
class ElevatorPort : public Port {
public:
    explicit ElevatorPort(bool variantB);
    ~ElevatorPort() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void Enter(ExteriorHost* state) override;
    void SetOpened(bool) override {}
    void PlayExit() override {}
    void BuildModels() override;

    void StartRide();
    void OnRideDone() { idle = true; }
    // The cage's world position as its matrix last left it.
    glm::vec3 GetWorldPosition() const;

    Entity3D* cage = nullptr;
    bool idle = true;
    Callback* rideDoneCallback = nullptr;
    bool variantB = false;
};
