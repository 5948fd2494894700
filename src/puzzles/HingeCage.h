#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "scene/Entity3D.h"

class Callback;
class ElectroMagnet;

// A cage hung upside down (half a turn about x) whose door swings open
// with a bounce while a magnet has come to rest close above it, and shut
// again when the magnet leaves; held open, the cage shakes. Nothing is
// saved: the cage follows its magnet, whose state the room restores.
class HingeCage : public Entity3D {
public:
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    // How near in x an arrived head must hang to open the door.
    static constexpr float kReach = 5.0f;

    HingeCage();
    // The door's tween and the pending slam go with the cage.
    ~HingeCage() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    virtual void UpdateAttraction(float dt);

    void SetMagnet(ElectroMagnet* newMagnet) { magnet = newMagnet; }
    // Each does nothing when the door is already open, or already shut;
    // either takes the door on from wherever the other left it.
    void Open();
    void Close();

    bool attracted = false;
    ElectroMagnet* magnet = nullptr;  // not owned
    Entity3D* cage = nullptr;         // the swinging door, owned as a child
    Entity3D* hinge = nullptr;        // owned as a child
    Entity3D* mask = nullptr;         // owned as a child
    Callback* slamCallback = nullptr;  // owned through the tween owner
    bool open = false;

protected:
    // The x of the door in the world, where the magnets are measured from.
    float DoorX();
    void WriteCage(JsonWriter& writer, const char* tag);
    static float Shake();
};
