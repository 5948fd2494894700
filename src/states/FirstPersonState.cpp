#include "states/FirstPersonState.h"

FirstPersonState::FirstPersonState() : PlaceholderState("FirstPersonState", 0.14f, 0.12f, 0.10f) {}
