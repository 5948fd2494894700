/*
 * Turns the records of big buttons, blast doors and three kinds of indicator into entities, and
 * ties buttons and doors to their room. RegisterPowerRecords enters the functions in tables by
 * kind: a builder reads a property bag and returns a new entity, a wiring row hands it what only
 * the room knows, and the blast door's restore row applies saved state. Bad values do not stop a
 * build: the readers log them and fall back to a default.
 */
#include "world/PowerRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "puzzles/BigButton.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/CylinderIndicator.h"
#include "puzzles/DoorIndicator.h"
#include "puzzles/HexIndicator.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

// A number key when present; anything but a finite number keeps the
// default, logged.
float ReadFinite(const EntityProperties& bag, const char* tag, const char* key, float value) {
    // An absent key is silent, a bad one is logged. HasNumber turns away texts and switches,
    // isfinite turns away infinity and NaN. A blast door whose "speed" is a text therefore runs at
    // 0.5.
    if (!bag.Has(key)) return value;
    const float read = bag.GetFloat(key);
    if (bag.HasNumber(key) && std::isfinite(read)) return read;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is no usable number; the default is kept.");
    return value;
}

// An "id" must be whole; any other reads -1 (a random one where the kind
// takes one), logged.
int ReadId(const EntityProperties& bag, const char* tag) {
    // GetInt gives -1 both for a real -1 and for a value that is not whole, so the float reading
    // tells them apart. With 2.5 the int is -1 but the float is 2.5, and it is logged; a plain -1
    // passes without a word.
    if (!bag.Has("id")) return -1;
    const int id = bag.GetInt("id");
    if (id == -1 && bag.GetFloat("id") != -1.0f)
        Log::Write(std::string("A ") + tag + "'s \"id\" is not a whole number; it is taken as -1.");
    return id;
}

// With no keys but its id, the door is 10 by 10, faces along (1, 0), has speed 0.5 and an impeded
// limit of 1, and both switches are false. The readers run as constructor arguments, whose order
// C++ leaves open, so several bad keys may be logged in any order.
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

Entity* BuildCylinderIndicator(EntityProperties& bag) { return new CylinderIndicator(ReadId(bag, "CYLINDER_INDICATOR")); }
Entity* BuildHexIndicator(EntityProperties& bag) { return new HexIndicator(ReadId(bag, "HEX_INDICATOR")); }

std::string ReadText(const EntityProperties& bag, const char* key) { return bag.Has(key) ? bag.GetString(key) : ""; }

Entity* BuildBigButton(EntityProperties& bag) {
    // Being usable and saving its state are on unless the file says otherwise, hence the negated
    // Has; "state" is off unless given. The start state is only noted here, and WireBigButton acts
    // on it once the room is known.
    auto* button = new BigButton(ReadId(bag, "BIGBUTTON"), !bag.Has("startUsable") || bag.GetBool("startUsable"));
    button->startState = bag.Has("state") && bag.GetBool("state");
    button->saveState = !bag.Has("saveState") || bag.GetBool("saveState");
    button->onScript = ReadText(bag, "onScript");
    button->offScript = ReadText(bag, "offScript");
    return button;
}

// A name the room has no script for gives the same empty text as no name at all, and nothing is
// logged.
std::string ScriptText(const Room& room, const std::string& name) {
    if (name.empty()) return "";
    auto found = room.scripts.find(name);
    return found == room.scripts.end() ? "" : found->second;
}

// Never restored from its key: a button's state after a load is its file's.
void WireBigButton(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* button = dynamic_cast<BigButton*>(entity);
    // An entity of another kind, or null, fails the cast and is left unwired.
    if (!button) return;
    room.usables.push_back(button);
    button->roomName = room.name;
    button->onScriptSource = ScriptText(room, button->onScript);
    button->offScriptSource = ScriptText(room, button->offScript);
    // Toggled last, when the room name and both script sources are in place. The isOn test keeps a
    // button that is already on from being toggled again.
    if (button->startState && !button->isOn) button->Toggle(true, false);
}

// "door" names the room's door it guards; the room row checks the number.
Entity* BuildDoorIndicator(EntityProperties& bag) {
    auto* indicator = new DoorIndicator();
    if (bag.Has("door")) {
        // The same test as in ReadId: 1.5 reads as -1 but its float is not -1, so it is logged and
        // the indicator keeps its own default. A true -1 is passed on.
        const int door = bag.GetInt("door");
        if (door == -1 && bag.GetFloat("door") != -1.0f)
            Log::Write("A DOOR_INDICATOR's \"door\" is not a whole number; it guards door 0.");
        else
            indicator->SetDoorIndex(door);
    }
    return indicator;
}

void WireBlastDoor(Room& room, Entity* entity, const std::vector<Entity*>&) {
    if (auto* door = dynamic_cast<BlastDoor*>(entity)) door->SetRoomName(room.name);
}

// The saved position first, so that a locked door still reaches it.
void RestoreBlastDoor(Room&, Entity* child) {
    auto* door = dynamic_cast<BlastDoor*>(child);
    if (!door) return;
    GameIO* io = GameIO::GetInstance();
    // HasBool comes first because a door never saved has no key, and reading it as false would
    // close a door its file set open. The lock is tested by itself, so either value may be saved
    // without the other.
    if (io->HasBool(door->GetStateKey())) {
        if (io->GetBool(door->GetStateKey())) door->Open();
        else door->Close();
    }
    if (io->HasBool(door->GetLockedKey())) door->SetLocked(io->GetBool(door->GetLockedKey()));
}

}  // namespace

// A kind's builder has to be in the table before a record of that kind is built. The constant and
// the function must match: a row under the wrong kind would fail its cast and do nothing, without
// a log.
void RegisterPowerRecords() {
    RegisterEntityBuilder(EnumDefinitions::BLAST_DOOR, BuildBlastDoor);
    RegisterRoomWiringRow(EnumDefinitions::BLAST_DOOR, WireBlastDoor);
    RegisterRoomRestoreRow(EnumDefinitions::BLAST_DOOR, RestoreBlastDoor);
    RegisterEntityBuilder(EnumDefinitions::BIGBUTTON, BuildBigButton);
    RegisterRoomWiringRow(EnumDefinitions::BIGBUTTON, WireBigButton);
    RegisterEntityBuilder(EnumDefinitions::DOOR_INDICATOR, BuildDoorIndicator);
    RegisterEntityBuilder(EnumDefinitions::CYLINDER_INDICATOR, BuildCylinderIndicator);
    RegisterEntityBuilder(EnumDefinitions::HEX_INDICATOR, BuildHexIndicator);
}
