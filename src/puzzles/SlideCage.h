#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "scene/Entity3D.h"

class Callback;
class ElectroMagnet;

// A cage whose body the room's magnet lifts: once the magnet's head has
// arrived within 35 units of the body's height, the body bounces up and
// the room's second door is shut and held; when that stops, it falls back.
// Nothing is saved: the cage follows the magnet, whose state the room
// restores.
class SlideCage : public Entity3D {
public:
    // What a rise or a fall asks of the room's second door.
    enum DoorMove { CLOSE_AND_HOLD, HOLD, RELEASE };
    // Moves the second door of the room the cage stands in; false when the
    // cage's parent is no room with a second door. The rooms lie above the
    // puzzles, so the room records install it.
    using SecondDoorMover = bool (*)(Entity* room, DoorMove move);
    static SecondDoorMover moveSecondDoor;

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    // How near in height the head must hang to hold the body up.
    static constexpr float kBand = 35.0f;
    static constexpr float kRaisedHeight = 12.245f;

    SlideCage();
    // The pending slam and the body's tween go with the cage.
    ~SlideCage() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    virtual void UpdateAttraction(float dt);

    void SetMagnet(ElectroMagnet* newMagnet) { magnet = newMagnet; }
    // Each does nothing while the body is already up, or already down.
    void Raise();
    void Drop();

    bool attracted = false;
    ElectroMagnet* magnet = nullptr;  // not owned
    Entity3D* cage = nullptr;         // owned as a child
    Entity3D* mask = nullptr;         // owned as a child
    Callback* slamCallback = nullptr;  // owned through the tween owner
    bool raised = false;

private:
    void MoveSecondDoor(DoorMove move);
    bool reportedNoDoor = false;
};
