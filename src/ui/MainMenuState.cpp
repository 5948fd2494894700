#include "ui/MainMenuState.h"

MainMenuState::MainMenuState(int flag) : PlaceholderState("MainMenuState", 0.12f, 0.10f, 0.16f), flag(flag != 0) {}
