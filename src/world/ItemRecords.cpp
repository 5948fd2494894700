#include "world/ItemRecords.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "app/Random.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/LensPickup.h"
#include "items/Deck.h"
#include "items/FirstPersonCog.h"
#include "items/FirstPersonGem.h"
#include "items/LightbulbPickup.h"
#include "items/MagneticField.h"
#include "items/Tape.h"
#include "items/TapePipeCollar.h"
#include "items/TapeReelUnit.h"
#include "items/TimeMachine.h"
#include "items/WrenchPickup.h"
#include "render/ResourceManager.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Door.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

// An integer, as the bag holds one; a decimal, a text or a switch is not.
bool HoldsInt(const EntityProperties& bag, const std::string& key) {
    return bag.GetInt(key) != -1 || bag.GetFloat(key) == -1.0f;
}

// The pickup's number in its room, part of its saved keys. Without a usable
// one it draws a random one, so the pickup comes back on every load.
int ReadPickupId(const EntityProperties& bag, const char* tag) {
    const std::string kind = std::string("A ") + tag;
    if (!bag.Has("id")) {
        Log::Write(kind + " has no \"id\"; it takes a random one, so whether it was collected is forgotten at each load.");
    } else if (!HoldsInt(bag, "id")) {
        Log::Write(kind + "'s \"id\" is not a whole number; it takes a random one.");
    } else if (bag.GetInt("id") < 0) {
        Log::Write(kind + "'s \"id\" " + std::to_string(bag.GetInt("id")) + " is negative; it takes a random one.");
    } else {
        return bag.GetInt("id");
    }
    return RandomInt(0, 16384);
}

Entity* BuildGem(EntityProperties& bag) {
    float modScale = 1.0f;
    if (bag.Has("modScale")) {
        const float value = bag.GetFloat("modScale");
        if (bag.GetString("modScale").empty() && std::isfinite(value) && value > 0.0f)
            modScale = value;
        else
            Log::Write("A GEM's \"modScale\" is not a number above 0; it is drawn at 1.");
    }
    auto* gem = new GemPickup(modScale, bag.Has("invertColor") && bag.GetBool("invertColor"));
    if (bag.Has("offsetSelected"))
        gem->selectedOffset = glm::vec3(bag.GetFloat("offsetSelectedX"), bag.GetFloat("offsetSelectedY"),
                                        bag.GetFloat("offsetSelectedZ"));
    return gem;
}

// The size is the model; the shared "model" key then gives it. A name that
// is no model of the game leaves the gear without one, and so without a
// size that any count or peg knows.
Entity* BuildGear(EntityProperties& bag) {
    auto* gear = new GearPickup(ReadPickupId(bag, "GEAR_PICKUP"), "gearSmall");
    if (bag.Has("model")) {
        const std::string model = bag.GetString("model");
        if (!IsPlainName(model) || !ResourceManager::GetInstance()->GetModel(model)) {
            Log::Write("A GEAR_PICKUP's \"model\" \"" + LogValue(model) + "\" is no model of the game; the gear shows none.");
            gear->wantedModelName.clear();
        }
    }
    return gear;
}

Entity* BuildLens(EntityProperties& bag) { return new LensPickup(ReadPickupId(bag, "LENS")); }
// The name is the tape's world: it is read only when it is a plain name
// (the tape checks), so a file cannot point the reader elsewhere.
Entity* BuildTape(EntityProperties& bag) {
    std::string name;
    if (!bag.Has("id"))
        Log::Write("A TAPE has no \"id\"; it is a tape without a world.");
    else if ((name = bag.GetString("id")).empty())
        Log::Write("A TAPE's \"id\" is not a tape name; it is a tape without a world.");
    return new Tape(nullptr, name);
}

// A deck of a scene file plays nothing: it has no room state.
Entity* BuildDeck(EntityProperties&) {
    auto* deck = new Deck();
    deck->BuildModel(nullptr);
    deck->HideWire();
    return deck;
}

RoomHost* RoomHostOf(Entity* parent) {
    auto* room = dynamic_cast<Room*>(parent);
    return room ? room->navigationState : nullptr;
}

// The lift of that room opens once its tape is taken.
void OnTapeCollectedInRoom(Entity* parent) {
    auto* room = dynamic_cast<Room*>(parent);
    if (!room || room->GetName() != "room_factory4_a2") return;
    const std::vector<Door*> doors = room->GetDoors();
    if (doors.size() > 1 && doors[1]) doors[1]->enabled = true;
}

// Each key is read only when present; one that is not a number is logged
// and the unit keeps 1.0 for it, as for an absent one.
Entity* BuildTapeReelUnit(EntityProperties& bag) {
    float values[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const char* const keys[5] = {"angleRange", "minTime", "chance", "noiseScale", "noiseTime"};
    for (int i = 0; i < 5; ++i) {
        if (!bag.Has(keys[i])) continue;
        if (!bag.HasNumber(keys[i]) || !std::isfinite(bag.GetFloat(keys[i])))
            Log::Write(std::string("A TAPE_REEL_UNIT's \"") + keys[i] + "\" is not a number; it stays 1.");
        else
            values[i] = bag.GetFloat(keys[i]);
    }
    return new TapeReelUnit(values[0], values[1], values[2], values[3], values[4]);
}

// A carried item without a usable "id" draws a random one (the item does,
// for any negative id): nothing of it is saved under its number.
int ReadCarriedItemId(const EntityProperties& bag, const char* tag) {
    if (!bag.Has("id")) return -1;
    if (!HoldsInt(bag, "id")) {
        Log::Write(std::string("A ") + tag + "'s \"id\" is not a whole number; it takes a random one.");
        return -1;
    }
    return bag.GetInt("id");
}

Entity* BuildFirstPersonCog(EntityProperties& bag) {
    return new FirstPersonCog(ReadCarriedItemId(bag, "FIRSTPERSONCOG"));
}
Entity* BuildFirstPersonGem(EntityProperties& bag) {
    return new FirstPersonGem(ReadCarriedItemId(bag, "FIRSTPERSONGEM"));
}

// The field's number picks the warped worlds: a whole number from -1 (the
// tapes stay plain) to 1000; anything else is logged and taken as -1.
Entity* BuildMagneticField(EntityProperties& bag) {
    int index = -1;
    if (bag.Has("index")) {
        const int value = bag.GetInt("index");
        if (!HoldsInt(bag, "index") || value < -1 || value > 1000)
            Log::Write("A MAGNETIC_FIELD's \"index\" is not a whole number from -1 to 1000; it is -1.");
        else
            index = value;
    }
    auto* field = new MagneticField(index);
    const std::pair<const char*, void (MagneticField::*)(const std::string&)> names[] = {
        {"activateScriptName", &MagneticField::SetActivateScriptName},
        {"finishScriptName", &MagneticField::SetFinishScriptName}};
    for (const auto& name : names) {
        if (!bag.Has(name.first)) continue;
        if (bag.HasNumber(name.first) || bag.HasList(name.first))
            Log::Write(std::string("A MAGNETIC_FIELD's \"") + name.first + "\" is not a text; it names no script.");
        else
            (field->*name.second)(bag.GetString(name.first));
    }
    return field;
}

// The room's script of that name; none, or no name, is the empty text.
std::string FieldScriptText(const Room& room, const std::string& name) {
    if (name.empty()) return "";
    auto found = room.scripts.find(name);
    return found == room.scripts.end() ? "" : found->second;
}

void WireMagneticField(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* field = dynamic_cast<MagneticField*>(entity);
    if (!field) return;
    room.usables.push_back(field);
    field->SetNavigationState(room.navigationState);
    if (!field->GetActivateScriptName().empty())
        field->SetActivateScript(FieldScriptText(room, field->GetActivateScriptName()));
    if (!field->GetFinishScriptName().empty())
        field->SetFinishScript(FieldScriptText(room, field->GetFinishScriptName()));
}

// The view of the field's room turns to halfway between its first two
// doors, and its second door opens to the player.
bool CentreViewBetweenDoors(Room* room) {
    if (!room || room->doors.size() < 2 || !room->doors[0] || !room->doors[1]) return false;
    room->viewOffset.x = (room->doors[1]->position.x + room->doors[0]->position.x) / 2.0f;
    room->viewOffset.z = 0.0f;
    return true;
}

bool EnableRoomDoor(Room* room, int number) {
    if (!room || number < 0 || static_cast<size_t>(number) >= room->doors.size() || !room->doors[number])
        return false;
    room->doors[number]->enabled = true;
    return true;
}

Entity* BuildTapePipeCollar(EntityProperties&) { return new TapePipeCollar(); }
Entity* BuildLightbulb(EntityProperties&) { return new LightbulbPickup(); }
Entity* BuildWrench(EntityProperties&) { return new WrenchPickup(); }
// The first-person state gives the machine its owner, skytube and fog
// colour; the record itself carries only the common keys.
Entity* BuildTimeMachine(EntityProperties&) { return new TimeMachine(); }

}  // namespace

void ConnectTapesToRooms() {
    Tape::roomHostOf = &RoomHostOf;
    Tape::onCollectedInRoom = &OnTapeCollectedInRoom;
}

void RegisterItemRecords() {
    ConnectTapesToRooms();
    RegisterEntityBuilder(EnumDefinitions::TAPE, BuildTape);
    RegisterEntityBuilder(EnumDefinitions::DECK, BuildDeck);
    RegisterEntityBuilder(EnumDefinitions::GEM, BuildGem);
    RegisterEntityBuilder(EnumDefinitions::GEAR_PICKUP, BuildGear);
    RegisterEntityBuilder(EnumDefinitions::LENS, BuildLens);
    RegisterEntityBuilder(EnumDefinitions::LIGHTBULBPICKUP, BuildLightbulb);
    RegisterEntityBuilder(EnumDefinitions::WRENCHPICKUP, BuildWrench);
    RegisterEntityBuilder(EnumDefinitions::TAPE_REEL_UNIT, BuildTapeReelUnit);
    RegisterEntityBuilder(EnumDefinitions::TAPEPIPECOLLAR, BuildTapePipeCollar);
    RegisterEntityBuilder(EnumDefinitions::FIRSTPERSONCOG, BuildFirstPersonCog);
    RegisterEntityBuilder(EnumDefinitions::FIRSTPERSONGEM, BuildFirstPersonGem);
    RegisterEntityBuilder(EnumDefinitions::MAGNETIC_FIELD, BuildMagneticField);
    RegisterEntityBuilder(EnumDefinitions::TIMEMACHINE, BuildTimeMachine);
    RegisterRoomWiringRow(EnumDefinitions::MAGNETIC_FIELD, WireMagneticField);
    MagneticField::centreViewBetweenDoors = &CentreViewBetweenDoors;
    MagneticField::enableDoor = &EnableRoomDoor;
}
