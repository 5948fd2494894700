/*
 * Specialises the general dialog by giving it a half-second fade to black on leaving and by
 * switching the audio filter on in each update while it runs.
 */
#include "ui/ConfirmQuitState.h"

#include "app/InputBindings.h"
#include "app/Log.h"
#include "audio/AudioManager.h"
#include "ui/FadeTransition.h"
#include "ui/UILabel.h"

ConfirmQuitState::ConfirmQuitState(const std::string& message) : DialogNotification(message, true) {
    Log::Write("ConfirmQuitState created.");
    delete outTransition;
    outTransition = new FadeTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.5f;
    messageLabel->SetPosition(messageLabel->position.x, messageLabel->position.y - 15.0f);
}

void ConfirmQuitState::Update(float dt) {
    DialogNotification::Update(dt);
    if (status == RUNNING) AudioManager::GetInstance()->SetFilterEnabled(true);
    // Comes after the filter line, so a cancel in this frame has the last word and the filter
    // stays off.
    if (IsInteractionActive(Interaction::MENU_BACK)) Cancel();
}

void ConfirmQuitState::Cancel() {
    if (status != RUNNING) return;
    // Without the fade, Exit finishes the dialog at once.
    delete outTransition;
    outTransition = nullptr;
    Exit(false);
    AudioManager::GetInstance()->SetFilterEnabled(false);
}
