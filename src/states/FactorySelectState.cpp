#include "states/FactorySelectState.h"

FactorySelectState::FactorySelectState() : PlaceholderState("FactorySelectState", 0.10f, 0.14f, 0.10f) {}
