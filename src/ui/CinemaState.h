#pragma once
#include <string>

#include "ui/State.h"

// The common base of the ending states; they supply everything else,
// drawing included.
class CinemaState : public State {
public:
    CinemaState();
    ~CinemaState() override;

protected:
    // Gives the stack to the screen that follows the film (made by the
    // start-up's maker, so it may be missing). Logged and kept on screen when
    // there is nothing to go to or no stack to change; names are for the log.
    void HandOver(State* next, const std::string& film, const std::string& what);
};
