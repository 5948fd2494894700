#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class BetweenState : public PlaceholderState {
public:
    BetweenState(unsigned hubIndex, const std::string& factoryName, int arrival);
private:
    unsigned hubIndex;
    std::string factoryName;
    int arrival;
};
