/*
 * Opens an empty overlay that leaves as soon as the menu-back interaction is active.
 */
#include "ui/OptionsState.h"

#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"

OptionsState::OptionsState() {
    Log::Write("OptionsState created.");
    name = "OptionState";
    overlay = true;
    // The press that opened it is not its own.
    InputState* input = InputState::GetInstance();
    // Both samples are set so that the key reads as held, not newly pressed.
    input->keysNow[41] = input->keysBefore[41] = 1;
    input->Update();
}

void OptionsState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (IsInteractionActive(Interaction::MENU_BACK)) Exit(false);
}
