#pragma once
#include <string>

#include "app/EnumDefinitions.h"
#include "items/UsableEntity.h"

class GuardedDoor;

// A gem lock that guards one door of its room. It owns the gem inserted into
// it (as a child); the door is only pointed at.
class DoorLock : public UsableEntity {
public:
    // A negative id becomes a random one.
    explicit DoorLock(int id);
    ~DoorLock() override;

    bool CanUse(Entity3D* item) override;
    void Use(Entity3D* item) override;
    // Takes the gem. instant puts it in place and unlocks at once; save
    // writes the unlocked key.
    virtual void InsertGem(Entity3D* item, bool instant, bool save);
    // The refusal feedback of a click on the guarded door while locked.
    virtual void OnTriedLocked();

    void SetRoomName(const std::string& name) { roomName = name; }
    void SetDoor(GuardedDoor* guarded) { door = guarded; }
    GuardedDoor* GetDoor() const { return door; }
    void SetDoorNumber(int number) { doorNumber = number; }
    int GetDoorNumber() const { return doorNumber; }
    // BROKEN with save writes the broken key.
    void SetLockState(EnumDefinitions::LockState value, bool save);
    std::string UnlockedKey() const;
    std::string BrokenKey() const;

    int id;
    EnumDefinitions::LockState lockState = EnumDefinitions::LOCKED;
    bool enabled = true;
    int doorNumber = 0;
    std::string roomName;
    GuardedDoor* door = nullptr;  // not owned
    int triedLockedCount = 0;
};
