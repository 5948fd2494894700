/*
 * Adds the age of the last save to the quit question and leaves with a fade to black. The
 * constructor returns early when there is no write time or no text to show, so saveTimeLabel can
 * stay null.
 */
#include "ui/QuitGameState.h"

#include <ctime>

#include "app/GameIO.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "render/Texture2D.h"
#include "ui/FadeTransition.h"
#include "scene/SceneManager.h"
#include "ui/UILabel.h"

QuitGameState::QuitGameState() : ConfirmQuitState(GetLocalString("UNSAVED_PROGRESS")) {
    Log::Write("QuitGameState created.");
    name = "QuitGameState";
    // The base class has already set a transition, which would leak if it were merely overwritten.
    delete outTransition;
    outTransition = new FadeTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.5f;
    messageLabel->SetPosition(messageLabel->position.x, messageLabel->position.y - 15.0f);

    const int64_t lastWrite = GameIO::GetInstance()->GetLastWriteTime();
    if (lastWrite == 0) return;
    const int32_t secondsAgo = static_cast<int32_t>(static_cast<int64_t>(std::time(nullptr)) - lastWrite);
    const std::string text = SaveTimeText(secondsAgo);
    if (text.empty()) return;
    saveTimeLabel = new UILabel(text, "PoetsenOne", 18, Color(1, 1, 1, 1), false, -1);
    saveTimeLabel->SetPosition(0.0f, 22.0f);
    if (Texture2D* t = saveTimeLabel->GetTextTexture()) saveTimeLabel->SetOrigin(t->width / 2.0f, t->height / 2.0f);
    scene->AddEntity2D(saveTimeLabel);
}

// Minutes are rounded down: 59 gives "less than 1 minute", 60 to 299 "less than 5 minutes", and
// 359 gives "5 minutes".
std::string QuitGameState::SaveTimeText(long secondsAgo) {
    if (secondsAgo == 0) return std::string();
    if (secondsAgo < 60) return "Saved less than 1 minute ago.";
    if (secondsAgo < 300) return "Saved less than 5 minutes ago.";
    return "Saved " + std::to_string(secondsAgo / 60) + " minutes ago.";
}
