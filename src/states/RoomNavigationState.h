#pragma once
#include <string>

#include "states/PlaceholderState.h"

class Factory;
class Port;

// Placeholder: the real screen comes with its own subsystem.
class RoomNavigationState : public PlaceholderState {
public:
    RoomNavigationState(Factory* factory, const std::string& factoryName, Port* port, const std::string& startRoom);

    // Set when no exterior state holds the factory (a continued game): this
    // state then answers for deleting it.
    void SetOwnsFactory(bool owns) { ownsFactory = owns; }
    bool OwnsFactory() const { return ownsFactory; }

private:
    bool ownsFactory = false;
    Factory* factory;
    std::string factoryName;
    Port* port;
    std::string startRoom;
};
