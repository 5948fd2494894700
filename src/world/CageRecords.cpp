#include "world/CageRecords.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "puzzles/HingeCage.h"
#include "puzzles/LargeHingeCage.h"
#include "puzzles/MagnetBox.h"
#include "puzzles/SlideCage.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/EntityProperties.h"
#include "world/Room.h"
#include "world/RoomRows.h"

namespace {

// Far beyond any room: an offset past it would carry the box out of sight,
// a turn past it has lost its precision.
const float kFarthest = 1000.0f;

// A vector group, taken only when its X key is there (a missing Y or Z
// reads 0). A value that is not an array, an array without a usable first
// number, or numbers no room could use leave (0, 0, 0), logged.
glm::vec3 ReadVectorGroup(const EntityProperties& bag, const char* tag, const std::string& key) {
    const std::string x = key + "X", y = key + "Y", z = key + "Z";
    const std::string loss = "; it is (0, 0, 0).";
    if (!bag.Has(x)) {
        if (bag.Has(key) || bag.Has(y) || bag.Has(z))
            Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not three numbers" + loss);
        return glm::vec3(0.0f);
    }
    const glm::vec3 v(bag.GetFloat(x), bag.GetFloat(y), bag.GetFloat(z));
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kFarthest) {
            Log::Write(std::string("A ") + tag + "'s \"" + key + "\" holds " + LogNumber(v[i]) +
                       ", not a number from -1000 to 1000" + loss);
            return glm::vec3(0.0f);
        }
    return v;
}

Entity* BuildSlideCage(EntityProperties&) { return new SlideCage(); }
Entity* BuildHingeCage(EntityProperties&) { return new HingeCage(); }
Entity* BuildLargeHingeCage(EntityProperties&) { return new LargeHingeCage(); }

Entity* BuildMagnetBox(EntityProperties& bag) {
    const glm::vec3 offset = ReadVectorGroup(bag, "MAGNETBOX", "attractOffset");
    const glm::vec3 turn = ReadVectorGroup(bag, "MAGNETBOX", "attractRotation");
    return new MagnetBox(offset, turn);
}

// The first entity of the list, the object itself skipped, that is of the
// kind and carries its type name.
template <class Kind>
Kind* FirstOther(Entity* self, const std::vector<Entity*>& objects, const char* type) {
    for (Entity* other : objects)
        if (other && other != self && other->GetTypeName() == type)
            if (auto* found = dynamic_cast<Kind*>(other)) return found;
    return nullptr;
}

ElectroMagnet* FirstOtherMagnet(Entity* self, const std::vector<Entity*>& objects) {
    return FirstOther<ElectroMagnet>(self, objects, "ELECTROMAGNET");
}

ElectroMagnet* MagnetOfFirstOtherSlide(Entity* self, const std::vector<Entity*>& objects) {
    ElectroMagnetSlide* slide = FirstOther<ElectroMagnetSlide>(self, objects, "ELECTROMAGNETSLIDE");
    return slide ? slide->GetMagnet() : nullptr;
}

void ReportNoMagnet(const Room& room, const char* tag, const char* wanted, const char* loss) {
    Log::Write("Room \"" + room.name + "\": a " + tag + " finds no " + wanted + " in the room; " + loss);
}

// A link that finds nothing keeps what the object had.
void WireSlideCage(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* cage = dynamic_cast<SlideCage*>(entity);
    if (!cage) return;
    if (ElectroMagnet* magnet = FirstOtherMagnet(entity, objects))
        cage->SetMagnet(magnet);
    else
        ReportNoMagnet(room, "SLIDECAGE", "ELECTROMAGNET", "it never rises.");
}

void WireMagnetBox(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* box = dynamic_cast<MagnetBox*>(entity);
    if (!box) return;
    if (ElectroMagnet* magnet = FirstOtherMagnet(entity, objects))
        box->SetMagnet(magnet);
    else
        ReportNoMagnet(room, "MAGNETBOX", "ELECTROMAGNET", "it stays where it stands.");
}

void LinkSlideMagnet(Room& room, HingeCage* cage, const std::vector<Entity*>& objects, const char* tag,
                     const char* loss) {
    if (ElectroMagnet* magnet = MagnetOfFirstOtherSlide(cage, objects))
        cage->SetMagnet(magnet);
    else
        ReportNoMagnet(room, tag, "ELECTROMAGNETSLIDE", loss);
}

void WireHingeCage(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    if (auto* cage = dynamic_cast<HingeCage*>(entity))
        LinkSlideMagnet(room, cage, objects, "HINGECAGE", "it never opens.");
}

// The plain magnet bears on the second hinge, the slide's on the first:
// with no slide in the room the cage can be held but never opened.
void WireLargeHingeCage(Room& room, Entity* entity, const std::vector<Entity*>& objects) {
    auto* cage = dynamic_cast<LargeHingeCage*>(entity);
    if (!cage) return;
    if (ElectroMagnet* magnet = FirstOtherMagnet(entity, objects))
        cage->SetSecondMagnet(magnet);
    else
        ReportNoMagnet(room, "LARGEHINGECAGE", "ELECTROMAGNET", "its second hinge bears nothing.");
    LinkSlideMagnet(room, cage, objects, "LARGEHINGECAGE", "it never opens.");
}

// The cage's parent is its room; a room with fewer than two doors has no
// door for the cage to move.
bool MoveSecondDoor(Entity* parent, SlideCage::DoorMove move) {
    auto* room = dynamic_cast<Room*>(parent);
    if (!room || room->doors.size() < 2 || !room->doors[1]) return false;
    Door* door = room->doors[1];
    switch (move) {
        case SlideCage::CLOSE_AND_HOLD:
            door->Close();
            door->SetHoldAjar(true);
            break;
        case SlideCage::HOLD: door->SetHoldAjar(true); break;
        case SlideCage::RELEASE: door->SetHoldAjar(false); break;
    }
    return true;
}

}  // namespace

void RegisterCageRecords() {
    RegisterEntityBuilder(EnumDefinitions::SLIDECAGE, BuildSlideCage);
    RegisterEntityBuilder(EnumDefinitions::MAGNETBOX, BuildMagnetBox);
    RegisterEntityBuilder(EnumDefinitions::HINGECAGE, BuildHingeCage);
    RegisterEntityBuilder(EnumDefinitions::LARGEHINGECAGE, BuildLargeHingeCage);
    RegisterRoomWiringRow(EnumDefinitions::SLIDECAGE, WireSlideCage);
    RegisterRoomWiringRow(EnumDefinitions::MAGNETBOX, WireMagnetBox);
    RegisterRoomWiringRow(EnumDefinitions::HINGECAGE, WireHingeCage);
    RegisterRoomWiringRow(EnumDefinitions::LARGEHINGECAGE, WireLargeHingeCage);
    SlideCage::moveSecondDoor = &MoveSecondDoor;
}
