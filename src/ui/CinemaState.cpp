/*
 * Logs the creation of an ending state and hands the stack from its film to the next screen.
 */
#include "ui/CinemaState.h"

#include "app/Log.h"
#include "ui/StateManager.h"

CinemaState::CinemaState() { Log::Write("CinemaState created."); }

CinemaState::~CinemaState() = default;

void CinemaState::HandOver(State* next, const std::string& film, const std::string& what) {
    if (!next) {
        Log::Write("The " + film + " has no " + what + " to go to; it stays.");
        return;
    }
    if (!owner) {
        Log::Write("The " + film + " is on no state stack, so the " + what + " cannot follow it.");
        // The caller gave this state away, so without a stack to take it, it must be deleted here.
        delete next;
        return;
    }
    owner->ChangeState(next);
}
