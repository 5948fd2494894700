#pragma once
#include "ui/State.h"

// The common base of the ending states; they supply everything else,
// drawing included.
class CinemaState : public State {
public:
    CinemaState();
    ~CinemaState() override;
};
