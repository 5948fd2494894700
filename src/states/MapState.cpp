#include "states/MapState.h"

MapState::MapState(const std::string& factoryId, const std::string& roomId) : PlaceholderState("MapState", 0.08f, 0.10f, 0.14f), factoryId(factoryId), roomId(roomId) {}
