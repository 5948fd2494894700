#pragma once
#include <string>

#include "app/EnumDefinitions.h"
#include "items/UsableEntity.h"

class Callback;
class FirstPersonHost;
class GuardedDoor;
class ParticleEmitter;
class PointLight;

// A gem lock that guards one door of its room: red while locked, green once
// a gem is seated. It owns its lock model and the gem inserted into it (as
// children) and its two lights; the door is only pointed at.
//
// The lights are not the lock's own lights: the lock enters them into its
// scene itself, so they light the room wherever the lock stands.
class DoorLock : public UsableEntity {
public:
    // A negative id becomes a random one.
    explicit DoorLock(int id);
    ~DoorLock() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;
    bool CanUse(Entity3D* item) override;
    void Use(Entity3D* item) override;

    // Seats the gem (animated unless instant) and saves the unlocked key at
    // once; openDoor opens the guarded door once it is seated.
    virtual void InsertGem(Entity3D* gem, bool instant, bool openDoor);
    int GetDoorIndex() const { return doorIndex; }
    void SetDoorIndex(int index) { doorIndex = index; }
    GuardedDoor* GetDoor() const { return door; }
    void SetDoor(GuardedDoor* guarded) { door = guarded; }
    void SetRoomName(const std::string& name) { roomName = name; }
    // The feedback of a click on the guarded door while it is blocked.
    virtual void OnTriedLocked();
    virtual void SetLockState(EnumDefinitions::LockState newState, bool openDoor);
    void SetEnabled(bool on) { enabled = on; }

    std::string UnlockedKey() const;
    std::string BrokenKey() const;
    // The red light's flash has run out: it burns steadily again.
    void EndFlash();
    // Whether the camera stands where a first-person lock may be used.
    bool IsInInteractionZone() const;

    Entity3D* lockModel = nullptr;       // a child
    PointLight* unlockedLight = nullptr;  // owned
    PointLight* lockedLight = nullptr;    // owned
    EnumDefinitions::LockState state = EnumDefinitions::LOCKED;
    int doorIndex = 0;
    int id;
    GuardedDoor* door = nullptr;  // not owned
    Entity3D* gem = nullptr;      // a child once inserted
    std::string roomName;
    bool enabled = true;
    Callback* insertCallback = nullptr;          // the tween owner's
    ParticleEmitter* sparkEmitter = nullptr;     // in the emitter list
    FirstPersonHost* firstPersonState = nullptr;  // not owned
    Callback* flashCallback = nullptr;           // the tween owner's

private:
    glm::vec3 WorldPosition() const;
    void SetLightRadius(float radius);
};
