#include "puzzles/ElectroSwitch.h"

ElectroSwitch::ElectroSwitch(bool startUsable) : usable(startUsable) { typeName = "ELECTROSWITCH"; }

void ElectroSwitch::Toggle(bool) { state = !state; }
