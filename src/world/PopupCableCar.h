#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class ExteriorHost;

// The cable-car line of a factory's exterior: so far its body, two towers
// (its linked entities) and the car, which rises with the line and runs
// along it; its cables and look come with the transport objects. Clicked
// once raised, it takes the player on from the triangle factory and back
// from any other.
//
// Owns its towers and car as children. The owner state is the one that
// built it, if any.
class PopupCableCar : public Entity3D {
public:
    PopupCableCar(float angle, ExteriorHost* ownerState, bool mirrored);

    void Update(float dt) override;
    // The line rises from below, or stands up at once.
    void Raise(bool instant);
    // The car leaves along the line.
    void StartCars();
    // Where the car is, as the matrices last left it.
    glm::vec3 GetCarWorldPosition() const;

    float GetAngle() const { return angle; }
    ExteriorHost* GetOwnerState() const { return ownerState; }
    bool IsMirrored() const { return mirrored; }
    bool IsRaised() const { return raised; }
    bool CarsStarted() const { return carsStarted; }
    const std::vector<Entity3D*>& GetLinkedEntities() const { return linkedEntities; }
    Entity3D* GetCableCar() const { return cableCar; }

private:
    float angle;
    ExteriorHost* ownerState;
    bool mirrored;
    bool raised = false;
    bool carsStarted = false;
    float rise = -150.0f;  // the line's height below its place
    std::vector<Entity3D*> linkedEntities;
    Entity3D* cableCar = nullptr;
};
