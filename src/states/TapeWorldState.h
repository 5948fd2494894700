#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class TapeWorldState : public PlaceholderState {
public:
    explicit TapeWorldState(const std::string& tapeName);
private:
    std::string tapeName;
};
