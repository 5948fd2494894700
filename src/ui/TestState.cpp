#include "ui/TestState.h"

#include "app/AppGlobals.h"

TestState::TestState() : PlaceholderState("TestState", 0.10f, 0.10f, 0.10f) { TweakBarsActive = true; }
