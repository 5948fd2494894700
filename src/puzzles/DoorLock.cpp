#include "puzzles/DoorLock.h"

#include "app/GameIO.h"
#include "app/Random.h"
#include "items/Pickup.h"
#include "puzzles/GuardedDoor.h"

DoorLock::DoorLock(int lockId) : id(lockId) {
    if (id < 0) id = static_cast<int>(RandomUInt32() * (1.0 / 4294967296.0) * 1048576.0);
    typeName = "LOCK";
}

DoorLock::~DoorLock() = default;

bool DoorLock::CanUse(Entity3D* item) {
    if (!item || !enabled || lockState != EnumDefinitions::LOCKED) return false;
    const std::string type = item->GetTypeName();
    return type == "GEM" || type == "FIRSTPERSONGEM";
}

void DoorLock::Use(Entity3D* item) { InsertGem(item, false, true); }

void DoorLock::InsertGem(Entity3D* item, bool, bool save) {
    if (item) {
        if (auto* pickup = dynamic_cast<Pickup*>(item)) pickup->held = true;
        item->SetParent(nullptr);
        AddChild(item);
        // Its light and sparkles enter the lock's scene with it.
        if (item->scene) item->OnAddedToScene(item->scene);
    }
    lockState = EnumDefinitions::UNLOCKED;
    if (save) GameIO::GetInstance()->SetBool(UnlockedKey(), true, true);
    if (door) door->SetBlocked(false);
}

void DoorLock::OnTriedLocked() { ++triedLockedCount; }

void DoorLock::SetLockState(EnumDefinitions::LockState value, bool save) {
    lockState = value;
    if (value == EnumDefinitions::BROKEN && save) GameIO::GetInstance()->SetBool(BrokenKey(), true, true);
}

std::string DoorLock::UnlockedKey() const { return "LOCK_" + roomName + "_" + std::to_string(id) + "_UNLOCKED"; }
std::string DoorLock::BrokenKey() const { return "LOCK_" + roomName + "_" + std::to_string(id) + "_BROKEN"; }
