#include "states/EndingState.h"

EndingState::EndingState() : PlaceholderState("EndingState", 0.02f, 0.02f, 0.04f) {}
