#include "states/TapeWorldState.h"

TapeWorldState::TapeWorldState(const std::string& tapeName) : PlaceholderState("TapeWorldState", 0.10f, 0.16f, 0.10f), tapeName(tapeName) {}
