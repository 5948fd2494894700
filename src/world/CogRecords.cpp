#include "world/CogRecords.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Random.h"
#include "items/GearPickup.h"
#include "puzzles/CogArm.h"
#include "puzzles/CogPeg.h"
#include "puzzles/CogSlide.h"
#include "puzzles/GearPuzzleController.h"
#include "puzzles/InteractiveCog.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/RecordKeys.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

// @peg-records

// A gear the peg holds from the file or the save: grey, as every seated
// gear is.
GearPickup* SeatedGear(const std::string& model) {
    auto* gear = new GearPickup(-1, model);
    gear->material.SetColor(Color(0.36f, 0.36f, 0.36f, 1.0f));
    gear->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    gear->material.SetSpecularIntensity(8.0f);
    return gear;
}

// Only the three sizes a peg can tell apart are gears.
bool IsGearSize(const std::string& model) {
    return model == "gearSmall" || model == "gearMedium" || model == "gearLarge";
}

// A switch given as a number, a text or a list keeps its default, logged.
bool PegFlag(const EntityProperties& bag, const char* key, bool fallback) {
    if (!bag.Has(key)) return fallback;
    if (bag.HasNumber(key) || bag.HasList(key) || !bag.GetString(key).empty()) {
        Log::Write(std::string("A COG_PEG's \"") + key + "\" is not true or false; it stays " +
                   (fallback ? "true." : "false."));
        return fallback;
    }
    return bag.GetBool(key);
}

Entity* BuildCogPeg(EntityProperties& bag) {
    int id = bag.Has("id") ? bag.GetInt("id") : -1;
    if (id < 0) {
        if (bag.Has("id"))
            Log::Write("A COG_PEG's \"id\" is not a whole number from 0; it takes a random one, so its gear is "
                       "forgotten at each load.");
        id = RandomInt(0, 16384);
    }
    auto* peg = new CogPeg(id);
    if (bag.Has("solvedWith")) {
        const std::string model = bag.GetString("solvedWith");
        if (IsGearSize(model))
            peg->InsertCog(SeatedGear(model), true, true);
        else
            Log::Write("A COG_PEG's \"solvedWith\" \"" + LogValue(model) +
                       "\" is not gearSmall, gearMedium or gearLarge; the peg starts empty.");
    }
    const bool small = PegFlag(bag, "acceptsSmall", true);
    const bool medium = PegFlag(bag, "acceptsMedium", true);
    const bool large = PegFlag(bag, "acceptsLarge", true);
    if (bag.Has("canUnsolve")) peg->SetCanUnsolve(PegFlag(bag, "canUnsolve", true));
    peg->SetAccepts(small, medium, large);
    return peg;
}

// The peg's cog is the peg's child, never the room's: it meshes with the
// room's cogs through the room, but no list built from the room's children
// holds it.
void WireCogPeg(Room& room, Entity* entity, const std::vector<Entity*>&) {
    auto* peg = dynamic_cast<CogPeg*>(entity);
    if (!peg) return;
    room.usables.push_back(peg);
    peg->SetRoom(&room, room.name, &room.navigationState);
}

// A saved "NULL" empties the peg; a saved size seats that gear in place of
// the file's. A value that names no gear leaves the peg as the file built it.
void RestoreCogPeg(Room& room, Entity* child) {
    auto* peg = dynamic_cast<CogPeg*>(child);
    if (!peg) return;
    GameIO* io = GameIO::GetInstance();
    const std::string key = CogPeg::SolvedWithKey(room.name, peg->GetID());
    if (!io->HasString(key)) return;
    const std::string saved = io->GetString(key);
    if (saved != "NULL" && !IsGearSize(saved)) {
        Log::Write("The saved \"" + key + "\" \"" + LogValue(saved) +
                   "\" is no gear size; the peg stays as its room file built it.");
        return;
    }
    if (peg->GetInsertedCog()) peg->RemoveCog(false, true);
    if (saved != "NULL") peg->InsertCog(SeatedGear(saved), true, true);
}

// @arm-records

// A number a gear or rod can be made from: finite and at most limit either
// way; anything else keeps the default, logged.
void ReadBoundedKey(const EntityProperties& bag, const char* tag, const char* key, float limit, float& value) {
    float read = value;
    ReadFloatKey(bag, tag, key, read);
    if (std::fabs(read) <= limit) {
        value = read;
        return;
    }
    Log::Write(std::string("A ") + tag + "'s \"" + key + "\" lies beyond " + LogNumber(limit) + "; it stays " +
               LogNumber(value) + ".");
}

// An empty name is the large gear, as the gear itself decides.
std::string ReadCogModel(const EntityProperties& bag, const char* tag) {
    const std::string model = bag.GetString("cogModel");
    if (model.empty() || IsPlainName(model)) return model;
    Log::Write(std::string("A ") + tag + "'s \"cogModel\" is not a plain model name; it is a large gear.");
    return "";
}

// The arm's own checks keep its length sane; speed and power reach its gear
// whether or not the file gives them.
Entity* BuildCogArm(EntityProperties& bag) {
    const char* tag = "COG_ARM";
    float length = 10.0f, speed = 0.0f, initAngle = 0.0f;
    ReadFloatKey(bag, tag, "length", length);
    ReadBoundedKey(bag, tag, "speed", 1000.0f, speed);
    bool powered = false, constantSignal = false;
    ReadSwitchKey(bag, "powered", powered);
    ReadSwitchKey(bag, "constantSignal", constantSignal);
    ReadBoundedKey(bag, tag, "initAngle", 1000.0f, initAngle);
    auto* arm = new CogArm(glm::vec3(0.0f), constantSignal, initAngle, ReadCogModel(bag, tag), length);
    InteractiveCog* cog = arm->GetCog();
    cog->speed = speed;
    cog->selfPowered = powered;
    if (bag.Has("cogScale")) {
        float scale = cog->scale.x;
        ReadBoundedKey(bag, tag, "cogScale", 100.0f, scale);
        if (scale > 0.0f)
            cog->SetScale(scale, scale, scale);
        else
            Log::Write("A COG_ARM's \"cogScale\" is not above 0; its gear keeps its size.");
    }
    LinearConstraint& rod = arm->constraint;
    ReadSwitchKey(bag, "limitAngle", rod.limitAngle);
    ReadBoundedKey(bag, tag, "maxAngle", 1000.0f, rod.maxAngle);
    ReadBoundedKey(bag, tag, "minAngle", 1000.0f, rod.minAngle);
    ReadBoundedKey(bag, tag, "startAngle", 1000.0f, rod.startAngle);
    return arm;
}

Entity* BuildCogSlide(EntityProperties& bag) {
    const char* tag = "COG_SLIDE";
    float length = 10.0f, speed = 0.0f;
    ReadFloatKey(bag, tag, "length", length);
    ReadBoundedKey(bag, tag, "speed", 1000.0f, speed);
    bool powered = false;
    ReadSwitchKey(bag, "powered", powered);
    auto* slide = new CogSlide(ReadCogModel(bag, tag), length);
    slide->GetCog()->speed = speed;
    slide->GetCog()->selfPowered = powered;
    if (bag.Has("id") && bag.GetInt("id") < 0)
        Log::Write("A COG_SLIDE's \"id\" is not a whole number from 0; its place is saved under -1.");
    slide->id = bag.GetInt("id");
    if (bag.Has("linearPosition")) {
        float offset = 0.0f;
        ReadBoundedKey(bag, tag, "linearPosition", CogSlide::kLongest, offset);
        slide->SetLinearPosition(offset);
    }
    return slide;
}

// A cog named twice is still watched once; the repeat is only said.
Entity* BuildGearPuzzleController(EntityProperties& bag) {
    const char* tag = "GEAR_PUZZLE_CONTROLLER";
    if (bag.Has("ids") && !bag.HasList("ids"))
        Log::Write("A GEAR_PUZZLE_CONTROLLER's \"ids\" is not a list; it watches no gears.");
    if (bag.Has("rules") && !bag.HasList("rules"))
        Log::Write("A GEAR_PUZZLE_CONTROLLER's \"rules\" is not a list; it has no rules.");
    const std::vector<int> ids = bag.GetIntList("ids");
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (std::find(ids.begin(), ids.begin() + i, ids[i]) != ids.begin() + i)
            Log::Write(std::string("A ") + tag + " names gear " + std::to_string(ids[i]) +
                       " twice in \"ids\"; it is watched once.");
    int id = -1;
    if (bag.Has("id")) {
        id = bag.GetInt("id");
        if (id < 0) Log::Write("A GEAR_PUZZLE_CONTROLLER's \"id\" is not a whole number from 0; it judges nothing.");
    }
    auto* controller = new GearPuzzleController(id, ids);
    for (const GearRule& rule : bag.GetRules("rules")) controller->AddRule(rule.id, rule.type);
    return controller;
}

// The room's gears of the listed ids, each once, in room order.
void WireGearPuzzleController(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* controller = dynamic_cast<GearPuzzleController*>(entity);
    if (!controller) return;
    const std::vector<int>& ids = controller->GetCogIDs();
    std::vector<int> found;
    for (Entity* other : objects) {
        if (other == entity || !other || other->GetTypeName() != "INTERACTIVE_COG") continue;
        auto* cog = dynamic_cast<InteractiveCog*>(other);
        if (!cog || std::find(ids.begin(), ids.end(), cog->GetID()) == ids.end()) continue;
        controller->AddCog(cog);
        found.push_back(cog->GetID());
    }
    for (int id : ids)
        if (std::find(found.begin(), found.end(), id) == found.end())
            Log::Write("A GEAR_PUZZLE_CONTROLLER of " + room.name + " watches gear " + std::to_string(id) +
                       ", which the room lacks; its rules find it standing.");
}

RoomRestoreRow restoreInteractiveCog = nullptr;

// A gear the save says was taken is deleted by the row before: every
// controller of the room lets go of it first.
void RestoreWatchedCog(Room& room, Entity* child) {
    auto* cog = dynamic_cast<InteractiveCog*>(child);
    GameIO* io = GameIO::GetInstance();
    const std::string key = room.name + "_INTERACTIVECOG" + std::to_string(cog ? cog->GetID() : 0) + "_PRESENT";
    if (cog && io->HasBool(key) && !io->GetBool(key))
        for (Entity* other : room.children)
            if (auto* controller = dynamic_cast<GearPuzzleController*>(other)) controller->RemoveCog(cog);
    if (restoreInteractiveCog) restoreInteractiveCog(room, child);
}

std::string NameOfSlideRoom(const Entity* entity) {
    const auto* room = dynamic_cast<const Room*>(entity);
    return room ? room->GetName() : std::string();
}

}  // namespace

void RegisterCogRecords() {
    // @peg-register
    RegisterEntityBuilder(EnumDefinitions::COG_PEG, BuildCogPeg);
    RegisterRoomWiringRow(EnumDefinitions::COG_PEG, WireCogPeg);
    RegisterRoomRestoreRow(EnumDefinitions::COG_PEG, RestoreCogPeg);
    // @arm-register
    RegisterEntityBuilder(EnumDefinitions::COG_ARM, BuildCogArm);
    RegisterEntityBuilder(EnumDefinitions::COG_SLIDE, BuildCogSlide);
    RegisterEntityBuilder(EnumDefinitions::GEAR_PUZZLE_CONTROLLER, BuildGearPuzzleController);
    RegisterRoomWiringRow(EnumDefinitions::GEAR_PUZZLE_CONTROLLER, WireGearPuzzleController);
    RoomRestoreRow plain = FindRoomRestoreRow(EnumDefinitions::INTERACTIVE_COG);
    if (plain != RestoreWatchedCog) restoreInteractiveCog = plain;
    RegisterRoomRestoreRow(EnumDefinitions::INTERACTIVE_COG, RestoreWatchedCog);
    CogSlide::roomNameOf = &NameOfSlideRoom;
}
