#include "world/PowerRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "puzzles/BlastDoor.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

// A number key when present; anything but a finite number keeps the
// default, logged.
float ReadFinite(const EntityProperties& bag, const char* tag, const char* key, float value) {
    if (!bag.Has(key)) return value;
    const float read = bag.GetFloat(key);
    if (bag.HasNumber(key) && std::isfinite(read)) return read;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is no usable number; the default is kept.");
    return value;
}

// An "id" must be whole; any other keeps the random one.
int ReadId(const EntityProperties& bag, const char* tag) {
    if (!bag.Has("id")) return -1;
    const int id = bag.GetInt("id");
    if (id == -1 && bag.GetFloat("id") != -1.0f)
        Log::Write(std::string("A ") + tag + "'s \"id\" is not a whole number; it gets a random one.");
    return id;
}

Entity* BuildBlastDoor(EntityProperties& bag) {
    const char* tag = "BLAST_DOOR";
    auto* door = new BlastDoor(ReadId(bag, tag), bag.Has("state") && bag.GetBool("state"),
                               ReadFinite(bag, tag, "dimensionX", 10.0f), ReadFinite(bag, tag, "dimensionY", 10.0f),
                               ReadFinite(bag, tag, "directionX", 1.0f), ReadFinite(bag, tag, "directionY", 0.0f),
                               ReadFinite(bag, tag, "speed", 0.5f));
    door->lockOpen = bag.Has("lockOpen") && bag.GetBool("lockOpen");
    door->impededLimit = ReadFinite(bag, tag, "impededLimit", 1.0f);
    return door;
}

void WireBlastDoor(Room& room, Entity* entity, const std::vector<Entity*>&) {
    if (auto* door = dynamic_cast<BlastDoor*>(entity)) door->SetRoomName(room.name);
}

// The saved position first, so that a locked door still reaches it.
void RestoreBlastDoor(Room&, Entity* child) {
    auto* door = dynamic_cast<BlastDoor*>(child);
    if (!door) return;
    GameIO* io = GameIO::GetInstance();
    if (io->HasBool(door->GetStateKey())) {
        if (io->GetBool(door->GetStateKey())) door->Open();
        else door->Close();
    }
    if (io->HasBool(door->GetLockedKey())) door->SetLocked(io->GetBool(door->GetLockedKey()));
}

}  // namespace

void RegisterPowerRecords() {
    RegisterEntityBuilder(EnumDefinitions::BLAST_DOOR, BuildBlastDoor);
    RegisterRoomWiringRow(EnumDefinitions::BLAST_DOOR, WireBlastDoor);
    RegisterRoomRestoreRow(EnumDefinitions::BLAST_DOOR, RestoreBlastDoor);
}
