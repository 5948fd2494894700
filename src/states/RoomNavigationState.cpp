#include "states/RoomNavigationState.h"

RoomNavigationState::RoomNavigationState(Factory* factory, const std::string& factoryName, Port* port,
                                         const std::string& startRoom)
    : PlaceholderState("RoomNavigationState", 0.14f, 0.10f, 0.10f),
      factory(factory), factoryName(factoryName), port(port), startRoom(startRoom) {
    pausable = true;
}
