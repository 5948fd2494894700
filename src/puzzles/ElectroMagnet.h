#pragma once
#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class PointLight;
class Rope;
class SceneManager;

// A magnet head hanging from a rope under the ceiling. Room switches lower
// and raise it, the lever beside it energises it; energised, it glows red,
// lights its surroundings, trembles and pulls the cages and boxes its room
// linked to it.
//
// The head offset is the entity's origin y: Entity3D shifts by minus the
// origin, so the raised offset -25 hangs everything 25 units above the
// magnet's position and the lowered offset 0 at it.
class ElectroMagnet : public Entity3D {
public:
    explicit ElectroMagnet(float ropeLength = 30.0f);
    ~ElectroMagnet() override;

    void Update(float dt) override;
    // The glow light is the scene's own, not one of the magnet's lights, so
    // that it lights the room around the head.
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;

    // Sends a raised magnet down (moveSpeed a second); a lowered one is
    // left alone.
    void Lower();
    // Lowered with the head at its lowered offset at once, as a room starts it.
    void SetLowered();
    // Sends a lowered magnet back up; it stays energised if it was.
    void Raise();
    // Starts the countdown after which the magnet is energised.
    void Energise();
    // Only a lowered magnet lets go: false, and nothing changed, otherwise.
    bool Deenergise();
    // The world translation of the head, where the cages are pulled to.
    glm::vec3 GetHeadPosition();

    // Children, owned through the children list.
    Entity3D* headPart = nullptr;
    Rope* rope = nullptr;
    Entity3D* lightPart = nullptr;  // a child of headPart
    // Owned; handed to the scene's point-light list while in a scene.
    PointLight* glowLight = nullptr;

    float ropeLength;
    float glow = 0.0f;
    bool startLowered = false;
    bool lowered = false;
    float targetOffset = -25.0f;
    float loweredOffset = 0.0f;
    float raisedOffset = -25.0f;
    float moveSpeed = 5.0f;
    // What the room wiring calls the travel timer.
    float energiseCountdown = 0.0f;
    bool energised = false;
    // A lowered head within one step of its target: what cages, boxes and
    // the switches that raise it wait for.
    bool arrived = false;

    // Beyond this a rope would be too long to draw every frame.
    static constexpr float kLongestRope = 1000.0f;

private:
    void RegisterGlowLight(SceneManager* held);
    // The scene whose point-light list holds the glow light, if any.
    SceneManager* glowLightScene = nullptr;
};
