#include "puzzles/DoorIndicator.h"

DoorIndicator::DoorIndicator() : DoorLock(-1) {}
