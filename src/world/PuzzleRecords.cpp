/*
 * Turns the records of the puzzle mechanisms into entities: locks, switches, cogs, valves,
 * magnets, slides, heads and controllers. Each builder takes a property bag, reads its keys
 * through the small readers, which log values of the wrong kind or range and fall back to a
 * default, and returns a new entity. What depends on the room, such as script texts and the
 * navigation state, waits for the wiring rows. RegisterPuzzleRecords enters builders and rows in
 * their tables and also gives Dummy the two functions through which it asks about rooms.
 */
#include "world/PuzzleRecords.h"

#include <cmath>
#include <string>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/DataFile.h"
#include "puzzles/Cog.h"
#include "puzzles/DoorLock.h"
#include "puzzles/Dummy.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "puzzles/ElectroSwitch.h"
#include "puzzles/EndPuzzleController.h"
#include "puzzles/GrowSlide.h"
#include "puzzles/HumanHead.h"
#include "puzzles/InteractiveCog.h"
#include "puzzles/PowerIndicator.h"
#include "puzzles/PowerSplitter.h"
#include "puzzles/ValvePuzzleController.h"
#include "puzzles/ValveWheel.h"
#include "puzzles/WallSwitch.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Factory.h"
#include "world/LeverWiring.h"
#include "world/Room.h"
#include "world/RecordKeys.h"
#include "world/RoomRows.h"

namespace {

// A whole number as the bag holds one; a decimal, a text or a switch reads
// -1, as an absent key does.
int ReadWholeId(const EntityProperties& bag, const char* tag, const char* loss) {
    // The loss text ends the log line with what the mistake costs the player or designer. Nothing
    // random is drawn here: a missing id returns -1 and a negative one is returned as read, so the
    // constructor it goes to has to deal with ids below 0.
    if (!bag.Has("id")) {
        Log::Write(std::string("A ") + tag + " has no \"id\"; " + loss);
        return -1;
    }
    const int id = bag.GetInt("id");
    if (id < 0) Log::Write(std::string("A ") + tag + "'s \"id\" is not a whole number from 0; " + loss);
    return id;
}

Entity* BuildLock(EntityProperties& bag) {
    auto* lock = new DoorLock(
        ReadWholeId(bag, "LOCK", "it takes a random one, so whether it was opened is forgotten at each load."));
    if (bag.Has("door")) {
        const int door = bag.GetInt("door");
        // A bad number skips SetDoorIndex, so the lock keeps the index it was built with. Whether
        // the room has that many doors is not checked here.
        if (door < 0)
            Log::Write("A LOCK's \"door\" is not a whole number from 0; it guards the room's first door.");
        else
            lock->SetDoorIndex(door);
    }
    return lock;
}

// A turn a cog can make sense of: a finite number of sensible size.
float ReadTurn(const EntityProperties& bag, const char* tag, const char* key, float fallback) {
    // A key holding text is refused by the empty-string test, and infinity, NaN or a size above
    // 1000 by the other two. The limits themselves count as good: -1000 is taken, while 1000.5 is
    // logged and a cog's "speed" stays 2.
    if (!bag.Has(key)) return fallback;
    const float value = bag.GetFloat(key);
    if (bag.GetString(key).empty() && std::isfinite(value) && std::fabs(value) <= 1000.0f) return value;
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number from -1000 to 1000; it keeps its default.");
    return fallback;
}

// Takes whatever GetBool makes of the key, with no log for a wrong kind. ReadFlagKey is the
// stricter reader, which checks the kind first.
bool ReadSwitch(const EntityProperties& bag, const char* key, bool fallback) {
    return bag.Has(key) ? bag.GetBool(key) : fallback;
}

std::string ReadModel(const EntityProperties& bag, const char* tag) {
    // An absent model is normal and silent; a name IsPlainName refuses is logged. Both end as
    // "gearLarge", so a cog is always given a model name.
    if (!bag.Has("model")) return "gearLarge";
    const std::string model = bag.GetString("model");
    if (IsPlainName(model)) return model;
    Log::Write(std::string("A ") + tag + "'s \"model\" is not a plain model name; it is a large gear.");
    return "gearLarge";
}

// The start state and script names are only stored on the switch; unlike the lever's builder, this
// one toggles nothing.
Entity* BuildWallSwitch(EntityProperties& bag) {
    auto* wallSwitch = new WallSwitch(
        ReadWholeId(bag, "WALLSWITCH", "it takes a random one, so its state is forgotten at each load."),
        ReadSwitch(bag, "startUsable", true));
    wallSwitch->startState = ReadSwitch(bag, "state", false);
    wallSwitch->saveState = ReadSwitch(bag, "saveState", true);
    wallSwitch->onScriptName = bag.GetString("onScript");
    wallSwitch->offScriptName = bag.GetString("offScript");
    return wallSwitch;
}

Entity* BuildCog(EntityProperties& bag) {
    auto* cog = new Cog(ReadSwitch(bag, "notched", false), ReadModel(bag, "COG"), ReadTurn(bag, "COG", "speed", 2.0f),
                        ReadTurn(bag, "COG", "notchSize", 0.6981317f));
    cog->useNotchSound = ReadSwitch(bag, "useNotchSound", false);
    return cog;
}

Entity* BuildInteractiveCog(EntityProperties& bag) {
    // Unlike ReadWholeId, this draws the random id itself, and an absent id is not logged because
    // a cog may do without one. An id of 2.5 reads as -1, so it is logged and replaced.
    int id = bag.Has("id") ? bag.GetInt("id") : -1;
    if (id < 0) {
        if (bag.Has("id")) Log::Write("An INTERACTIVE_COG's \"id\" is not a whole number from 0; it takes a random one.");
        id = RandomInt(0, 16384);
    }
    const char* tag = "INTERACTIVE_COG";
    // The argument order differs from Cog's: here the notch size comes before the model and the
    // speed last. Both are floats, so swapping them would compile and go unnoticed.
    auto* cog = new InteractiveCog(id, ReadSwitch(bag, "notched", false), ReadTurn(bag, tag, "notchSize", 0.6981317f),
                                   ReadModel(bag, tag), ReadTurn(bag, tag, "speed", 2.0f));
    cog->selfPowered = ReadSwitch(bag, "selfPowered", false);
    cog->constantSignal = ReadSwitch(bag, "constantSignal", false);
    cog->invertSignal = ReadSwitch(bag, "invertSignal", false);
    cog->horizontal = ReadSwitch(bag, "horizontal", false);
    return cog;
}

// A list key given as a single value is read as an empty list, and said so.
void CheckList(const EntityProperties& bag, const char* tag, const char* key, const char* loss) {
    // Only the log is written here. The caller reads the list all the same and gets an empty one,
    // so the loss text has to describe what an empty list does.
    if (bag.Has(key) && !bag.HasList(key))
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a list; " + loss);
}

Entity* BuildValveWheel(EntityProperties& bag) {
    // The id stays -1 when the key is absent, since GetInt runs only in the second condition,
    // where its result is stored and tested at once. The key is "uniqueID", not the "id" that
    // other kinds use.
    int id = -1;
    if (!bag.Has("uniqueID"))
        Log::Write("A VALVE_WHEEL has no \"uniqueID\"; it takes a random one, so no controller or wheel can name it.");
    else if ((id = bag.GetInt("uniqueID")) < 0)
        Log::Write("A VALVE_WHEEL's \"uniqueID\" is not a whole number from 0; it takes a random one.");
    auto* wheel = new ValveWheel(id);
    CheckList(bag, "VALVE_WHEEL", "parentIDs", "it follows no wheel.");
    CheckList(bag, "VALVE_WHEEL", "keyedAngles", "it has no keys.");
    // Parents are passed on as bare ids. The wheels they name may not be built yet, so they are
    // not looked up here.
    wheel->SetParentIDs(bag.GetIntList("parentIDs"));
    for (const KeyedAngle& k : bag.GetKeyedAngles("keyedAngles")) wheel->AddKeyedAngle(k.key, k.angle);
    return wheel;
}

// An id outside 1-7 is reported by the controller itself.
Entity* BuildValvePuzzleController(EntityProperties& bag) {
    CheckList(bag, "VALVE_PUZZLE_CONTROLLER", "ids", "it judges no wheels.");
    return new ValvePuzzleController(bag.Has("id") ? bag.GetInt("id") : -1, bag.GetIntList("ids"));
}

// Declared ahead because the magnet and lever builders use it before its body.
bool ReadFlagKey(const EntityProperties& bag, const char* tag, const char* key, bool fallback);

// The rope sets how far the head drops, so it must be a length the room
// can hold and the frame can draw.
Entity* BuildElectroMagnet(EntityProperties& bag) {
    // The default stands unless the key is a finite number within the limits, both ends included,
    // so a rope of length 0 is allowed. The message spells out 1000 and 30, and has to change
    // along with kLongestRope and the default.
    float ropeLength = 30.0f;
    if (bag.Has("ropeLength")) {
        const float value = bag.GetFloat("ropeLength");
        if (bag.HasNumber("ropeLength") && std::isfinite(value) && value >= 0.0f && value <= ElectroMagnet::kLongestRope)
            ropeLength = value;
        else
            Log::Write("An ELECTROMAGNET's \"ropeLength\" is not a number from 0 to 1000; its rope is 30 long.");
    }
    auto* magnet = new ElectroMagnet(ropeLength);
    if (ReadFlagKey(bag, "ELECTROMAGNET", "startLowered", false)) {
        // The flag records how the magnet starts and SetLowered puts it there, so the two are set
        // together.
        magnet->startLowered = true;
        magnet->SetLowered();
    }
    return magnet;
}

// A lever's "state" only ever throws it on, at once: the room has not
// wired it yet, so nothing else follows.
Entity* BuildElectroSwitch(EntityProperties& bag) {
    const char* tag = "ELECTROSWITCH";
    auto* lever = new ElectroSwitch(
        ReadWholeId(bag, tag, "it takes a random one, so its state is forgotten at each load."));
    // Both fields get the same value: startUsable keeps what the file said, while usable is the
    // one in force now.
    lever->startUsable = lever->usable = ReadFlagKey(bag, tag, "startUsable", true);
    // A new lever that is off and a "state" of false compare equal, so nothing is toggled. The
    // script names are read only after this, so the toggle cannot find them.
    if (ReadFlagKey(bag, tag, "state", false) != lever->isOn) lever->Toggle(true);
    lever->onScript = bag.GetString("onScript");
    lever->offScript = bag.GetString("offScript");
    return lever;
}

// The room's script of that name; none, or no name, leaves that wiring off.
std::string LeverScript(const Room& room, const std::string& name) {
    if (name.empty()) return "";
    auto found = room.scripts.find(name);
    return found == room.scripts.end() ? "" : found->second;
}

// Turns the script names the builder stored into the room's script texts. The lever keeps a plain
// pointer to the room, so it must not use it after the room is gone.
void WireElectroSwitch(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* lever = dynamic_cast<ElectroSwitch*>(entity);
    if (!lever) return;
    room.usables.push_back(lever);
    lever->room = &room;
    lever->roomName = room.name;
    lever->onScriptSource = LeverScript(room, lever->onScript);
    lever->offScriptSource = LeverScript(room, lever->offScript);
}

// A switch given as a number or a text keeps its default, logged.
bool ReadFlagKey(const EntityProperties& bag, const char* tag, const char* key, bool fallback) {
    if (!bag.Has(key)) return fallback;
    // The bag is not asked whether it holds a switch; the other kinds are ruled out instead, a
    // number, a list and then a text. So "startLowered" given as 1 is logged and stays false, and
    // "startUsable" given as "no" stays true.
    if (bag.HasNumber(key) || bag.HasList(key) || !bag.GetString(key).empty()) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not true or false; it stays " +
                   (fallback ? "true." : "false."));
        return fallback;
    }
    return bag.GetBool(key);
}

// The slide itself caps its length and start; the key's kind is checked here.
Entity* BuildGrowSlide(EntityProperties& bag) {
    // The variables hold their defaults beforehand because ReadFloatKey takes them by reference,
    // and a missing key has to leave something to build with.
    float length = GrowSlide::kDefaultLength;
    float startProgress = 0.0f;
    ReadFloatKey(bag, "GROWSLIDE", "length", length);
    ReadFloatKey(bag, "GROWSLIDE", "startProgress", startProgress);
    return new GrowSlide(length, startProgress);
}

Entity* BuildElectroMagnetSlide(EntityProperties& bag) {
    const char* tag = "ELECTROMAGNETSLIDE";
    float ropeLength = 30.0f;
    float length = GrowSlide::kDefaultLength;
    float startProgress = 0.0f;
    ReadFloatKey(bag, tag, "ropeLength", ropeLength);
    // The range is tested after the read, on the value or the default alike. A rope of -5 or 1200
    // is logged and becomes 30, while 0 and kLongestRope pass.
    if (ropeLength < 0.0f || ropeLength > ElectroMagnet::kLongestRope) {
        Log::Write("An ELECTROMAGNETSLIDE's \"ropeLength\" is not a number from 0 to 1000; its rope is 30 long.");
        ropeLength = 30.0f;
    }
    ReadFloatKey(bag, tag, "length", length);
    ReadFloatKey(bag, tag, "startProgress", startProgress);
    auto* slide = new ElectroMagnetSlide(ropeLength, length, startProgress);
    if (ReadFlagKey(bag, tag, "startLowered", false)) {
        // The magnet is reached through its slide, so it is lowered only after the slide is built.
        slide->GetMagnet()->startLowered = true;
        slide->GetMagnet()->SetLowered();
    }
    return slide;
}

// Only a grow slide of its own kind runs its room's effects.
void WireGrowSlide(Room& room, Entity* entity, const std::vector<Entity*>&) {
    if (auto* slide = dynamic_cast<GrowSlide*>(entity)) slide->SetNavigationState(room.navigationState);
}

Entity* BuildPowerIndicator(EntityProperties&) { return new PowerIndicator(); }
Entity* BuildPowerSplitter(EntityProperties&) { return new PowerSplitter(); }

// The id is read whatever its kind: a missing or mistyped one is -1, and
// like any id but 0 and 1 it leaves the controller without a behaviour.
Entity* BuildDummy(EntityProperties& bag) {
    const int id = bag.GetInt("id");
    // HasBehaviour decides which ids count, so the log and the controller cannot disagree. One arm
    // of the choice is a std::string so that the whole is one and the pieces join with +. The
    // dummy is built even without a behaviour.
    if (!Dummy::HasBehaviour(id))
        Log::Write("A DUMMY's \"id\" is " + (bag.Has("id") ? "not 0 or 1" : std::string("missing")) +
                   "; the controller does nothing.");
    return new Dummy(id);
}

Entity* BuildHumanHead(EntityProperties& bag) {
    auto* head = new HumanHead();
    // Used for the log alone. The value itself is read by ReadSwitchKey below, into a field that
    // already holds the head's default.
    const bool mistyped =
        bag.HasNumber("glitched") || bag.HasList("glitched") || !bag.GetString("glitched").empty();
    if (bag.Has("glitched") && mistyped)
        Log::Write("A HUMANHEAD's \"glitched\" is not true or false; the head stays calm.");
    ReadSwitchKey(bag, "glitched", head->glitched);
    return head;
}

// What a room controller asks of the rooms, which the puzzles cannot name.
std::string NameOfRoom(const Entity* entity) {
    // A null entity or one that is no room gives an empty name, because the cast yields null for
    // both.
    const auto* room = dynamic_cast<const Room*>(entity);
    return room ? room->GetName() : std::string();
}

// Finds a room by name within the factory of the room that asks, which may find itself. Null
// entries are passed over and the first match wins, so of two rooms with one name only the earlier
// can be reached. No factory or no match gives null, which the caller has to expect.
Entity* RoomOfSameFactory(const Entity* entity, const std::string& name) {
    const auto* room = dynamic_cast<const Room*>(entity);
    if (!room || !room->GetFactory()) return nullptr;
    for (Room* other : room->GetFactory()->GetRooms())
        if (other && other->GetName() == name) return other;
    return nullptr;
}

// No keys of its own: the area hands it its objects once they all exist.
Entity* BuildEndPuzzleController(EntityProperties&) { return new EndPuzzleController(); }

}  // namespace

void RegisterPuzzleRecords() {
    RegisterEntityBuilder(EnumDefinitions::LOCK, BuildLock);
    RegisterEntityBuilder(EnumDefinitions::WALLSWITCH, BuildWallSwitch);
    RegisterEntityBuilder(EnumDefinitions::COG, BuildCog);
    RegisterEntityBuilder(EnumDefinitions::INTERACTIVE_COG, BuildInteractiveCog);
    RegisterEntityBuilder(EnumDefinitions::POWER_INDICATOR, BuildPowerIndicator);
    RegisterEntityBuilder(EnumDefinitions::POWER_SPLITTER, BuildPowerSplitter);
    RegisterEntityBuilder(EnumDefinitions::DUMMY, BuildDummy);
    RegisterEntityBuilder(EnumDefinitions::HUMANHEAD, BuildHumanHead);
    // These two are static, so one assignment serves every dummy. They must be set before a dummy
    // asks about a room.
    Dummy::roomNameOf = &NameOfRoom;
    Dummy::factoryRoomOf = &RoomOfSameFactory;
    RegisterEntityBuilder(EnumDefinitions::VALVE_WHEEL, BuildValveWheel);
    RegisterEntityBuilder(EnumDefinitions::VALVE_PUZZLE_CONTROLLER, BuildValvePuzzleController);
    RegisterEntityBuilder(EnumDefinitions::ELECTROMAGNET, BuildElectroMagnet);
    RegisterEntityBuilder(EnumDefinitions::ELECTROSWITCH, BuildElectroSwitch);
    RegisterRoomWiringRow(EnumDefinitions::ELECTROSWITCH, WireElectroSwitch);
    LeverWiring::Connect();
    RegisterEntityBuilder(EnumDefinitions::GROWSLIDE, BuildGrowSlide);
    RegisterEntityBuilder(EnumDefinitions::ELECTROMAGNETSLIDE, BuildElectroMagnetSlide);
    // Registered for GROWSLIDE only: the electromagnet slide gets a builder here but no wiring
    // row.
    RegisterRoomWiringRow(EnumDefinitions::GROWSLIDE, WireGrowSlide);
    RegisterEntityBuilder(EnumDefinitions::END_PUZZLE_CONTROLLER, BuildEndPuzzleController);
}
