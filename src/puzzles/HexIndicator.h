#pragma once
#include <string>

#include "puzzles/FlagIndicator.h"

// Shows the hex factory's lock flag, with id 99 only.
class HexIndicator : public FlagIndicator {
public:
    explicit HexIndicator(int id);
    static std::string FlagFor(int id) { return id == 99 ? "HEX_LOCK_SWITCH" : ""; }
};
