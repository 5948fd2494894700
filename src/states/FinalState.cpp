#include "states/FinalState.h"

FinalState::FinalState() : PlaceholderState("FinalState", 0.02f, 0.04f, 0.02f) {}
