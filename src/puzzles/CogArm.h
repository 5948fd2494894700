#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "puzzles/LinearConstraint.h"
#include "scene/Entity3D.h"

class InteractiveCog;
class RoomHost;

// An arm hanging from a pivot on a room wall with a gear at its free end.
// The end swings as a pendulum (a rigid rod of the embedded constraint
// under a steady pull down) and the player can drag it; wherever it rests,
// its gear meshes with the room's gears, so swinging it joins or breaks a
// gear train. It creaks as it turns and hands its gear's power to its own
// wires.
//
// Owns its parts (children) and its constraint; the room state is only
// pointed at.
class CogArm : public Entity3D {
public:
    // A length that is no number above 0 up to 1000 is 10, logged: the rod
    // and the beam's scale are made from it.
    CogArm(const glm::vec3& position, bool constantSignal, float initAngle, const std::string& cogModel,
           float length);
    ~CogArm() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The room is left: a hand on the arm lets go.
    void SaveState() override;

    InteractiveCog* GetCog() const { return armCog; }
    Entity3D* GetBeam() const { return armModel; }
    Entity3D* GetPivotCap() const { return pivotCap; }
    Entity3D* GetCogCap() const { return capModel; }
    float GetLength() const { return length; }
    float GetInitAngle() const { return initAngle; }
    bool IsConstantSignal() const { return constantSignal; }

    static constexpr float kLongest = 1000.0f;

    RoomHost* navigationState = nullptr;  // not owned
    LinearConstraint constraint;
    float creakAccumulator = 0.0f;
    float creakThreshold = 2.0f;
    bool grabbing = false;
    glm::vec2 grabStart{0.0f};
    glm::vec3 grabEndPosition{0.0f};

private:
    void Drag(float dt);
    void UpdateHover();
    void PassPower();
    float PanFromCamera() const;

    bool constantSignal;
    float initAngle;
    float length;
    // Whether the arm has handed its gear's first power to its wires: the
    // entity's own power-set flag is cleared by every update, so it cannot
    // remember this.
    bool powerPassed = false;
    InteractiveCog* armCog = nullptr;  // owned child
    Entity3D* armModel = nullptr;      // owned child
    Entity3D* pivotCap = nullptr;      // owned child
    Entity3D* capModel = nullptr;      // owned child
};
