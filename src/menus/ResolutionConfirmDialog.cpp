/*
 * Runs a countdown inside a dialog and takes the cancel path when it reaches zero. Update feeds
 * the frame time to UpdateCountdown, which rewrites the number only when the whole second shown
 * changes and then centres both labels as one line. Confirm closes the dialog, runs the confirm
 * callback and stores WindowWidth and WindowHeight, so those must already hold the new mode when
 * the dialog is used.
 */
#include "menus/ResolutionConfirmDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "app/SettingsIO.h"
#include "ui/StateManager.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "menus/ResolutionPickState.h"
#include "ui/UILabel.h"

namespace {

// Zero when the label has no text texture, so the layout sums still work.
float TextureWidth(const UILabel* label) {
    const Texture2D* t = label->GetTextTexture();
    return t ? static_cast<float>(t->width) : 0.0f;
}

float TextureHeight(const UILabel* label) {
    const Texture2D* t = label->GetTextTexture();
    return t ? static_cast<float>(t->height) : 0.0f;
}

}  // namespace

ResolutionConfirmDialog::ResolutionConfirmDialog()
    : DialogNotification(GetLocalString("RESOLUTION_CONFIRM"), false), remaining(15.5f) {
    Log::Write("ResolutionConfirmDialog created.");
    remaining = duration;

    countdownLabel =
        new UILabel(GetLocalString("RESOLUTION_COUNTDOWN"), "PoetsenOne", 26, Color(1, 1, 1, 1), false, -1);
    countdownLabel->SetPosition(0.0f, WindowHeight / 720.0f * 32.0f);
    countdownLabel->SetOrigin(TextureWidth(countdownLabel) / 2.0f, TextureHeight(countdownLabel) / 2.0f);
    scene->AddEntity2D(countdownLabel);

    // The placeholder never equals a number, so the first UpdateCountdown call always replaces it
    // and lays out the pair.
    numberLabel = new UILabel("XX", "PoetsenOne", 26, Color(1, 1, 1, 1), false, -1);
    numberLabel->SetPosition(0.0f, 32.0f);
    numberLabel->SetOrigin(0.0f, TextureHeight(numberLabel) / 2.0f);
    scene->AddEntity2D(numberLabel);

    // No time passes here; the call just shows the starting value, 15.5 rounded up to 16.
    UpdateCountdown(0.0f);
}

void ResolutionConfirmDialog::Update(float dt) {
    if (!active) return;
    // The base update goes first, since it may close the dialog; the test below then sees that in
    // the same frame.
    DialogNotification::Update(dt);
    // A closed dialog has nothing left to count: the revert ran once.
    if (!finished && status != EXITING) UpdateCountdown(dt);
}

void ResolutionConfirmDialog::UpdateCountdown(float dt) {
    remaining -= dt;
    if (remaining <= 0.0f) {
        RevertOnTimeout();
        return;
    }
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(remaining)));
    // Rounding up means 14.9 and 14.1 both show 15, so most frames stop here without touching the
    // textures.
    if (seconds == numberLabel->GetText()) return;
    numberLabel->SetText(seconds);
    const float cw = TextureWidth(countdownLabel), ch = TextureHeight(countdownLabel);
    const float nw = TextureWidth(numberLabel);
    // Both labels share one origin, and the number sits one countdown width further right. With
    // widths 200 and 30 the origin is 115: the text spans -115 to 85 and the number 85 to 115.
    countdownLabel->SetOrigin((cw + nw) / 2.0f, ch / 2.0f);
    numberLabel->SetOrigin((cw + nw) / 2.0f, ch / 2.0f);
    numberLabel->SetPosition(countdownLabel->position.x + cw, countdownLabel->position.y);
}

void ResolutionConfirmDialog::RevertOnTimeout() {
    Log::Write("Reverting to previous resolution after timeout...");
    Cancel();
    Exit(false);
}

void ResolutionConfirmDialog::Confirm() {
    // The list below was laid out for the size before the new mode.
    if (owner) {
        const auto& states = owner->GetStates();
        auto self = std::find(states.begin(), states.end(), this);
        // Only the state directly below is considered, and only if it is the mode list; otherwise
        // nothing is rebuilt.
        if (self != states.end() && self != states.begin())
            if (auto* list = dynamic_cast<ResolutionPickState*>(*(self - 1))) list->BuildWidgets();
    }
    Exit(false);
    if (confirmCallback) confirmCallback->Run();
    Log::Write("New resolution confirmed.");
    Log::Write(std::to_string(WindowWidth) + ", " + std::to_string(WindowHeight));
    SettingValue width("RES_W", "int");
    width.intValue = WindowWidth;
    SettingValue height("RES_H", "int");
    height.intValue = WindowHeight;
    SettingsIO::GetInstance()->ApplyValues(std::vector<SettingValue>{width, height}, true);
}
