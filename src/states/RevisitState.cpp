#include "states/RevisitState.h"

RevisitState::RevisitState() : PlaceholderState("RevisitState", 0.10f, 0.10f, 0.10f) {}
