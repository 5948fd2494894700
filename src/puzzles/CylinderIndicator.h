#pragma once
#include <string>

#include "puzzles/FlagIndicator.h"

// Shows one of the cylinder factory's five lock flags, by id 0 to 4; any
// other id never lights.
class CylinderIndicator : public FlagIndicator {
public:
    explicit CylinderIndicator(int id);
    static std::string FlagFor(int id);
};
