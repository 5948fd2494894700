#include "puzzles/ElectroSwitch.h"

#include "app/Random.h"

ElectroSwitch::ElectroSwitch(bool startUsable, int id) : id(id), startUsable(startUsable), usable(startUsable) {
    typeName = "ELECTROSWITCH";
    if (this->id < 0) this->id = static_cast<int>(RandomUInt32() * (1.0 / 4294967296.0) * 1048576.0);
}

void ElectroSwitch::Toggle(bool) { state = !state; }
