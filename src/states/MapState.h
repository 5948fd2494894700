#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class MapState : public PlaceholderState {
public:
    MapState(const std::string& factoryId, const std::string& roomId);
private:
    std::string factoryId;
    std::string roomId;
};
