#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/SoundHandle.h"
#include "scene/Entity3D.h"

class CableCar;
class CableCarTower;
class ExteriorHost;
class Rope;

// The cable-car line of a factory's exterior: five towers that rise out of
// the ground, four cables shot out between the station and the first four
// of them, and a cabin that runs the cables in turn, ten seconds each.
// Clicked, it takes the player on from the triangle factory and back from
// any other; without an owner it only shows the hand.
//
// Owns its towers, cables and cabin as children, and every tween it starts
// on them: deleting the line mid-rise leaves nothing running.
class PopupCableCar : public Entity3D {
public:
    PopupCableCar(float angle, ExteriorHost* ownerState, bool mirrored);

    // Hover and click, the cabin's run, the shaders.
    void Update(float dt) override;

    // Towers and cables up from below, at once or over four seconds with the
    // cables shooting out one a second from the fourth.
    void Raise(bool instant);
    // The cabin leaves along the first cable.
    void StartCars();
    // A step that is no number or below 0 counts as 0; one that passes
    // several cables skips them, wrapping past the last.
    void MoveCar(float dt);
    // The cabin and every cable but the last take the line's shader, or
    // draw plainly without an owner or while it leaves.
    void SyncShaders();

    // Where the cabin is, as the matrices last left it.
    glm::vec3 GetCarWorldPosition() const;

    float GetAngle() const { return angle; }
    ExteriorHost* GetOwnerState() const { return ownerState; }
    bool IsMirrored() const { return mirrored; }
    bool IsRaised() const { return raised; }
    bool CarsStarted() const { return moving; }
    int GetSegment() const { return segment; }
    float GetProgress() const { return progress; }
    const std::vector<CableCarTower*>& GetTowers() const { return towers; }
    const std::vector<Rope*>& GetRopes() const { return ropes; }
    CableCar* GetCar() const { return car; }

    static constexpr float kRaisedTowerY = 359.054f;

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

private:
    void BuildParts();

    ExteriorHost* ownerState;
    std::vector<CableCarTower*> towers;
    std::vector<Rope*> ropes;
    CableCar* car = nullptr;
    bool moving = false;
    int segment = 0;
    float progress = 0.0f;
    float angle;
    bool mirrored;
    bool raised = false;
};
