#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class ElectroMagnet;

// A box the room's magnet picks up: while the magnet's head has arrived
// the box eases onto it, at an offset and a turn of its own, and sits
// there exactly once it is all but there; when the head has not arrived
// it eases back toward its resting place. Its own position and rotation
// are that resting place; what is drawn goes through the explicit
// matrices. Nothing is saved: the box follows the magnet.
class MagnetBox : public Entity3D {
public:
    MagnetBox(const glm::vec3& attractOffset, const glm::vec3& attractRotation);
    ~MagnetBox() override;

    // The entity's update, then Attract.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    void SetMagnet(ElectroMagnet* newMagnet) { magnet = newMagnet; }
    // One frame of following the magnet; without one the box is left as
    // its own transform draws it.
    void Attract();

    glm::vec3 attractOffset;
    glm::vec3 attractRotation;  // Euler angles, radians
    bool attracted = false;
    // 0 at rest, 1 on the magnet; per frame, not per second.
    float attraction = 0.0f;
    ElectroMagnet* magnet = nullptr;  // not owned
    glm::vec3 shownPosition{0.0f};
    glm::vec3 shownRotation{0.0f};

private:
    glm::vec3 InParentSpace(const glm::vec3& world) const;
};
