#pragma once

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class FactorySelectState : public PlaceholderState {
public:
    FactorySelectState();
};
