#pragma once
#include "states/PlaceholderState.h"

// The developers' test screen. From its creation on, every event goes to
// the tweak bars first.
class TestState : public PlaceholderState {
public:
    TestState();
};
