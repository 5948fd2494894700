#include "world/RoomRows.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/LensPickup.h"
#include "items/Tape.h"
#include "nature/Vine.h"
#include "nature/Wire.h"
#include "puzzles/DoorIndicator.h"
#include "puzzles/DoorLock.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/ValvePuzzleController.h"
#include "puzzles/ValveWheel.h"
#include "puzzles/WallSwitch.h"
#include "world/Door.h"
#include "world/ItemRecords.h"
#include "world/SwitchWiring.h"
#include "world/Room.h"

namespace {

std::map<int, RoomWiringRow>& WiringRows() {
    static std::map<int, RoomWiringRow> rows;
    return rows;
}

std::map<int, RoomRestoreRow>& RestoreRows() {
    static std::map<int, RoomRestoreRow> rows;
    return rows;
}

std::string UnlockedKey(const Room& room, int number) {
    return "LOCK_" + room.name + "_" + std::to_string(number) + "_UNLOCKED";
}

// The lock's door is the room's door at the lock's "door" value; one past
// the list is logged and leaves the lock without a door.
Door* LinkLockToDoor(Room& room, DoorLock* lock, const char* tag) {
    lock->SetRoomName(room.name);
    // Nothing of a surrogate room opens: a lock restored unlocked there
    // must not reach its door.
    if (room.IsSurrogate()) return nullptr;
    const int number = lock->GetDoorIndex();
    if (number < 0 || static_cast<size_t>(number) >= room.doors.size()) {
        Log::Write("Room \"" + room.name + "\": a " + tag + " names door " + std::to_string(number) + ", which the room lacks; it guards no door.");
        return nullptr;
    }
    Door* door = room.doors[number];
    lock->SetDoor(door);
    door->locks.push_back(lock);
    return door;
}

void WireLock(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* lock = dynamic_cast<DoorLock*>(entity);
    if (!lock) return;
    room.usables.push_back(lock);
    Door* door = LinkLockToDoor(room, lock, "lock");
    if (GetSavedBool(UnlockedKey(room, lock->id))) {
        // The gem it was opened with, put back without a save; the player
        // cannot take it out again.
        auto* gem = new GemPickup(1.0f, false);
        gem->collectable = false;
        lock->InsertGem(gem, true, false);
    } else if (door) {
        door->SetBlocked(true);
    }
    if (GetSavedBool("LOCK_" + room.name + "_" + std::to_string(lock->id) + "_BROKEN")) lock->SetLockState(EnumDefinitions::BROKEN, true);
}

// An indicator has a random id, so it is keyed by the door it guards.
void WireDoorIndicator(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* indicator = dynamic_cast<DoorIndicator*>(entity);
    if (!indicator) return;
    Door* door = LinkLockToDoor(room, indicator, "door indicator");
    if (door && !GetSavedBool(UnlockedKey(room, indicator->GetDoorIndex()))) door->SetBlocked(true);
}

// The index counts the room's children as the file's objects and doors
// made them.
Entity* ChildAt(Room& room, int index, const char* key) {
    if (index < 0) return nullptr;
    if (static_cast<size_t>(index) < room.children.size()) return room.children[index];
    Log::Write("Room \"" + room.name + "\": a wire's \"" + key + "\" " + std::to_string(index) + " names no child of the room; that end stays loose.");
    return nullptr;
}

void WireWire(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* wire = dynamic_cast<Wire*>(entity);
    if (!wire) return;
    if (Entity* source = ChildAt(room, wire->sourceIndex, "sourceIndex")) wire->AttachTo(source);
    if (Entity* target = ChildAt(room, wire->destinationIndex, "destinationIndex")) wire->Connect(target);
}

// A pickup the player took leaves the room at once, deleted: it is not
// built again, and nothing points at it yet.
void LeaveIfTaken(Room& room, Entity* child, const std::string& key) {
    GameIO* io = GameIO::GetInstance();
    if (!io->HasBool(key) || io->GetBool(key)) return;
    child->SetDeleteOnRemoval(true);
    child->MarkForRemoval();
    room.PurgeRemovedChildren();
    delete child;
}

void RestoreGear(Room& room, Entity* child) {
    if (auto* gear = dynamic_cast<GearPickup*>(child)) LeaveIfTaken(room, child, gear->GetPresentKey(room.name));
}

void RestoreLens(Room& room, Entity* child) {
    if (auto* lens = dynamic_cast<LensPickup*>(child)) LeaveIfTaken(room, child, lens->GetPresentKey(room.name));
}

// A tape taken in this room goes at the room's next update.
void RestoreTape(Room& room, Entity* child) {
    auto* tape = dynamic_cast<Tape*>(child);
    if (!tape) return;
    GameIO* io = GameIO::GetInstance();
    const std::string key = room.name + "_TAPEPICKUP_" + tape->GetName() + "_PRESENT";
    if (!io->HasBool(key) || io->GetBool(key)) return;
    tape->SetDeleteOnRemoval(true);
    tape->MarkForRemoval();
}

// The room's script of that name, added empty when the file lacks it.
std::string ScriptText(Room& room, const std::string& name) {
    if (name.empty()) return "";
    return room.scripts[name];
}

void WireWallSwitch(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* wallSwitch = dynamic_cast<WallSwitch*>(entity);
    if (!wallSwitch) return;
    room.usables.push_back(wallSwitch);
    wallSwitch->SetRoomName(room.name);
    wallSwitch->room = &room;
    wallSwitch->onScriptSource = ScriptText(room, wallSwitch->onScriptName);
    wallSwitch->offScriptSource = ScriptText(room, wallSwitch->offScriptName);
    if (wallSwitch->startState && !wallSwitch->on) wallSwitch->Toggle(true, false);
}

void WireInteractiveCog(Room& room, Entity* entity, const std::vector<Entity*>&) {
    if (auto* cog = dynamic_cast<InteractiveCog*>(entity)) cog->SetRoom(&room, room.name, &room.navigationState);
}

// Each parent id names the first other wheel with it; an id naming no
// other wheel (absent, or the wheel's own) is logged and left out.
void WireValveWheel(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* wheel = dynamic_cast<ValveWheel*>(entity);
    if (!wheel) return;
    std::vector<int> linked;
    for (int parentId : wheel->GetParentIDs()) {
        ValveWheel* found = nullptr;
        for (Entity* other : objects) {
            auto* candidate = dynamic_cast<ValveWheel*>(other);
            if (candidate && candidate != wheel && candidate->GetUniqueID() == parentId) {
                found = candidate;
                break;
            }
        }
        if (!found || std::find(linked.begin(), linked.end(), parentId) != linked.end()) {
            Log::Write("A VALVE_WHEEL of " + room.name + " names parent " + std::to_string(parentId) +
                       ", which is no other wheel of the room or named twice; it is left out.");
            continue;
        }
        linked.push_back(parentId);
        wheel->AddParent(found);
    }
}

// The wheels whose ids the controller lists, once each, in room order.
void WireValvePuzzleController(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* controller = dynamic_cast<ValvePuzzleController*>(entity);
    if (!controller) return;
    const std::vector<int>& ids = controller->GetWheelIDs();
    for (Entity* other : objects)
        if (auto* wheel = dynamic_cast<ValveWheel*>(other))
            if (std::find(ids.begin(), ids.end(), wheel->GetUniqueID()) != ids.end()) controller->AddWheel(wheel);
    if (controller->GetWheels().size() < ids.size())
        Log::Write("A VALVE_PUZZLE_CONTROLLER of " + room.name + " lists wheels the room lacks; it judges those it has.");
}

// A key of another kind than a switch reads as absent.
void RestoreWallSwitch(Room&, Entity* child) {
    auto* wallSwitch = dynamic_cast<WallSwitch*>(child);
    if (!wallSwitch) return;
    const std::string key = wallSwitch->StateKey();
    GameIO* io = GameIO::GetInstance();
    if (key.empty() || !io->HasBool(key)) return;
    wallSwitch->Restore(io->GetBool(key));
}

void RestoreInteractiveCog(Room& room, Entity* child) {
    if (auto* cog = dynamic_cast<InteractiveCog*>(child))
        LeaveIfTaken(room, child, room.name + "_INTERACTIVECOG" + std::to_string(cog->GetID()) + "_PRESENT");
}

void WireVine(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* vine = dynamic_cast<Vine*>(entity);
    if (!vine) return;
    vine->host = room.navigationState;
    vine->SetRoom(&room, room.name);
}

// Instant either way: a room is entered as its vines were left, and the
// restore itself saves nothing.
void RestoreVine(Room&, Entity* child) {
    auto* vine = dynamic_cast<Vine*>(child);
    if (!vine) return;
    GameIO* io = GameIO::GetInstance();
    const std::string key = vine->GetSaveKey();
    if (!io->HasBool(key)) return;
    if (io->GetBool(key))
        vine->Grow(true);
    else
        vine->Shrink(true);
}

void EnsureRows() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ConnectSwitchWiring();
    ConnectTapesToRooms();
    RestoreRows()[EnumDefinitions::TAPE] = RestoreTape;
    WiringRows()[EnumDefinitions::LOCK] = WireLock;
    WiringRows()[EnumDefinitions::DOOR_INDICATOR] = WireDoorIndicator;
    WiringRows()[EnumDefinitions::WIRE] = WireWire;
    RestoreRows()[EnumDefinitions::GEAR_PICKUP] = RestoreGear;
    RestoreRows()[EnumDefinitions::LENS] = RestoreLens;
    WiringRows()[EnumDefinitions::WALLSWITCH] = WireWallSwitch;
    WiringRows()[EnumDefinitions::INTERACTIVE_COG] = WireInteractiveCog;
    WiringRows()[EnumDefinitions::VALVE_WHEEL] = WireValveWheel;
    WiringRows()[EnumDefinitions::VALVE_PUZZLE_CONTROLLER] = WireValvePuzzleController;
    RestoreRows()[EnumDefinitions::WALLSWITCH] = RestoreWallSwitch;
    RestoreRows()[EnumDefinitions::INTERACTIVE_COG] = RestoreInteractiveCog;
    WiringRows()[EnumDefinitions::VINE] = WireVine;
    RestoreRows()[EnumDefinitions::VINE] = RestoreVine;
}

}  // namespace

void RegisterRoomWiringRow(int type, RoomWiringRow row) {
    EnsureRows();
    WiringRows()[type] = row;
}

void RegisterRoomRestoreRow(int type, RoomRestoreRow row) {
    EnsureRows();
    RestoreRows()[type] = row;
}

RoomWiringRow FindRoomWiringRow(int type) {
    EnsureRows();
    auto found = WiringRows().find(type);
    return found == WiringRows().end() ? nullptr : found->second;
}

RoomRestoreRow FindRoomRestoreRow(int type) {
    EnsureRows();
    auto found = RestoreRows().find(type);
    return found == RestoreRows().end() ? nullptr : found->second;
}
