#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem.
class NotifyRevisitState : public PlaceholderState {
public:
    NotifyRevisitState();

};
