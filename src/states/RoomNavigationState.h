#pragma once
#include <string>

#include "states/PlaceholderState.h"

class Factory;
class Port;

// Placeholder: the real screen comes with its own subsystem.
class RoomNavigationState : public PlaceholderState {
public:
    RoomNavigationState(Factory* factory, const std::string& factoryName, Port* port, const std::string& startRoom);

private:
    Factory* factory;
    std::string factoryName;
    Port* port;
    std::string startRoom;
};
