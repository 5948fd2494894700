#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class FactoryState : public PlaceholderState {
public:
    FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg);
private:
    int arrivalIndex;
    std::string factoryName;
    int outroArg;
};
