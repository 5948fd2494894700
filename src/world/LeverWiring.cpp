/*
 * Carries a lever's throw over to the magnets and the second door of its room. Connect installs
 * Run as the levers' callback; Run takes the room from the lever's parent and picks a routine by
 * the room's name, and in one room the lever's id decides further. Targets are looked up afresh at
 * each throw, so no pointer to them is kept between throws.
 */
#include "world/LeverWiring.h"

#include <string>

#include "app/Log.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/ElectroMagnetSlide.h"
#include "puzzles/ElectroSwitch.h"
#include "world/Door.h"
#include "world/Room.h"

namespace {

// Logs what a row wanted and the room lacks, once per lever and step.
void Missing(ElectroSwitch& lever, const Room& room, const std::string& what) {
    // The set belongs to the lever and is keyed by the text alone, so two steps that lack the same
    // thing share one log line.
    if (!lever.wiringReported.insert(what).second) return;
    Log::Write("The lever of " + room.name + " finds no " + what + "; that step is skipped.");
}

Entity* FirstTagged(Room& room, const char* tag) {
    for (Entity* child : room.children)
        if (child && child->GetTypeName() == tag) return child;
    return nullptr;
}

}  // namespace

void LeverWiring::Connect() { ElectroSwitch::SetWiring(&LeverWiring::Run); }

void LeverWiring::Run(ElectroSwitch& lever, bool on) {
    // A lever whose parent is not a room does nothing, and neither does one in a room of another
    // name.
    auto* room = dynamic_cast<Room*>(lever.parent);
    if (!room) return;
    const std::string name = room->GetName();
    if (name == "room_factory4_a1")
        Factory4A1(lever, *room, on);
    else if (name == "room_factory4_b0")
        Factory4B0(lever, *room, on);
}

ElectroMagnet* LeverWiring::FirstMagnet(ElectroSwitch& lever, Room& room) {
    // Only the first child with the tag is tried; if the cast fails, later ones are not searched.
    auto* magnet = dynamic_cast<ElectroMagnet*>(FirstTagged(room, "ELECTROMAGNET"));
    if (!magnet) Missing(lever, room, "magnet");
    return magnet;
}

// A slide that carries no magnet counts as one whose magnet hangs high.
ElectroMagnet* LeverWiring::FirstSlideMagnet(ElectroSwitch& lever, Room& room) {
    auto* slide = dynamic_cast<ElectroMagnetSlide*>(FirstTagged(room, "ELECTROMAGNETSLIDE"));
    if (!slide) Missing(lever, room, "magnet slide");
    return slide ? slide->GetMagnet() : nullptr;
}

void LeverWiring::HoldSecondDoorAjar(ElectroSwitch& lever, Room& room) {
    if (room.doors.size() < 2 || !room.doors[1]) {
        Missing(lever, room, "door 1");
        return;
    }
    room.doors[1]->SetHoldAjar(true);
}

void LeverWiring::Factory4A1(ElectroSwitch& lever, Room& room, bool on) {
    if (!on) {
        HoldSecondDoorAjar(lever, room);
        if (ElectroMagnet* magnet = FirstMagnet(lever, room)) magnet->Deenergise();
        return;
    }
    ElectroMagnet* magnet = FirstMagnet(lever, room);
    if (!magnet) return;
    // A magnet hanging high sends the lever back and returns before the door is touched.
    if (!magnet->lowered) {
        lever.SpringBack();
        return;
    }
    magnet->Energise();
    HoldSecondDoorAjar(lever, room);
}

void LeverWiring::Factory4B0(ElectroSwitch& lever, Room& room, bool on) {
    if (lever.id == 304303) {
        // FirstSlideMagnet gives null both for no slide and for a slide without a magnet. This
        // check keeps them apart: the first is logged and leaves the lever alone, the second
        // springs it back.
        if (!FirstTagged(room, "ELECTROMAGNETSLIDE")) {
            Missing(lever, room, "magnet slide");
            return;
        }
        ElectroMagnet* magnet = FirstSlideMagnet(lever, room);
        // The height is tested before the direction, so with a high magnet an off-throw springs
        // back too.
        if (!magnet || !magnet->lowered)
            lever.SpringBack();
        else if (on)
            magnet->Energise();
        else
            magnet->Deenergise();
    } else if (lever.id == 427634) {
        ElectroMagnet* magnet = FirstMagnet(lever, room);
        if (!magnet) return;
        if (on) {
            if (magnet->lowered)
                magnet->Energise();
            else
                lever.SpringBack();
        } else if (!magnet->Deenergise()) {
            // An off-throw asks nothing about the height here; a false result from Deenergise is
            // what sends the lever back.
            lever.SpringBack();
        }
    }
}
