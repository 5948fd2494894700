#include "states/BetweenState.h"

BetweenState::BetweenState(unsigned hubIndex, const std::string& factoryName, int arrival) : PlaceholderState("BetweenState", 0.12f, 0.14f, 0.12f), hubIndex(hubIndex), factoryName(factoryName), arrival(arrival) {}
