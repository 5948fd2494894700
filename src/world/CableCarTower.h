#pragma once
#include "scene/Entity3D.h"

class SpotLight;

// One tower of the cable-car line: a leg, an arm, a turning wheel on its
// hanger and a spot light shining down from 534 above it. A tower made
// bare (as scene files make it) has none of these until BuildParts, and
// everything it does touches only the parts it has.
//
// Owns its parts as children and its light itself; the light is in the
// tower's scene exactly while the tower is, listed once however often the
// tower is attached.
class CableCarTower : public Entity3D {
public:
    CableCarTower();
    ~CableCarTower() override;

    // The wheel turns, the light follows, the parts take the shader.
    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;

    // The parts and the light, once; the parts take the tower's picking
    // colour.
    void BuildParts();
    // Hands the tower's own shader to its parts, or takes it from them
    // where the line draws plainly: without an owner (or outside a line),
    // or while the triangle factory's owner is leaving.
    void SyncShaders();
    // Puts the light into the scene of the tower or its nearest attached
    // ancestor, unless it is there already.
    void AttachLight();

    Entity3D* GetLeg() const { return leg; }
    Entity3D* GetArm() const { return arm; }
    Entity3D* GetWheel() const { return wheel; }
    Entity3D* GetHanger() const { return hanger; }
    SpotLight* GetLight() const { return light; }

private:
    void DetachLight();

    Entity3D* arm = nullptr;
    Entity3D* leg = nullptr;
    Entity3D* wheel = nullptr;
    Entity3D* hanger = nullptr;
    SpotLight* light = nullptr;
};
