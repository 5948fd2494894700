#include "puzzles/ElectroSwitch.h"

#include "app/Random.h"

ElectroSwitch::ElectroSwitch(bool startUsable, int id) : id(id), startUsable(startUsable), usable(startUsable) {
    typeName = "ELECTROSWITCH";
    if (this->id < 0) this->id = RandomObjectId();
}

void ElectroSwitch::Toggle(bool) { state = !state; }
