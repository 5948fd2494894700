#include "ui/DialogNotification.h"

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "ui/Transition.h"
#include "render/ShaderLibrary.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "ui/MainMenuButton.h"
#include "ui/UILabel.h"

namespace {

constexpr int kEscapeScancode = 41;
constexpr float kButtonScale = 0.225f;

MainMenuButton* MakeDialogButton(const std::string& textKey, const std::string& icon, float x) {
    auto* button = new MainMenuButton(kButtonScale, GetLocalString(textKey));
    button->SetIcon(icon);
    button->SetPosition(x, WindowHeight / 720.0f * 128.0f);
    return button;
}

}  // namespace

DialogNotification::DialogNotification(const std::string& message, bool withCancel) : message(message) {
    Log::Write("DialogNotification created.");
    overlay = true;
    active = true;
    finished = false;

    // The press that opened the dialog must not act on it.
    InputState* input = InputState::GetInstance();
    input->SwallowPress(kEscapeScancode);
    input->leftRaw = false;

    scene = new SceneManager();
    scene->Init();
    // The buttons' particles are placed in window pixels.
    scene->GetCamera3D()->orthographic = true;
    scene->SetFogEnabled(false);
    scene->dofOn = false;
    scene->displaceOn = false;
    scene->sort2DRoots = false;

    background = new Entity2D();
    background->SetUseCameraView(false);
    background->SetPosition(0.0f, 0.0f);
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.85f);
    background->material.alpha = 0.85f;
    // It darkens the whole window, whatever depth lies below it.
    background->material.blendMode = 7;
    background->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    scene->AddEntity2D(background);

    okButton = MakeDialogButton("OK_BUTTON", "confirm_icon", 0.0f);
    okButton->SetOnPress(new Callback([this] { Confirm(); }));
    scene->AddEntity2D(okButton);
    menuItems.push_back(okButton);
    if (withCancel) {
        okButton->SetPosition(-96.0f, okButton->position.y);
        cancelButton = MakeDialogButton("CANCEL_BUTTON", "deny_icon", 96.0f);
        cancelButton->SetOnPress(new Callback([this] { Cancel(); }));
        scene->AddEntity2D(cancelButton);
        menuItems.push_back(cancelButton);
    }

    messageLabel = new UILabel(message, "PoetsenOne", static_cast<int>(WindowWidth * 30 / 1280), Color(1, 1, 1, 1),
                               true, static_cast<int>(WindowWidth * 0.75f));
    messageLabel->SetPosition(0.0f, 0.0f);
    messageLabel->SetShadow(true);
    messageLabel->shadowAlpha = 1.0f;
    scene->AddEntity2D(messageLabel);

    input->Update();

    if (input->inputMode != 0) {
        // Set directly: moving the selection would hover the cancel button
        // a second time.
        if (menuItems.size() == 2) selected = 1;
        menuItems[selected]->OnHover();
    }
}

DialogNotification::~DialogNotification() {
    delete scene;
    scene = nullptr;
}

void DialogNotification::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (!finished) scene->Update(dt);
}

void DialogNotification::Draw() {
    // Taken anew every frame: the library may have been rebuilt since.
    background->overrideShader = ShaderLibrary::GetInstance()->GetFillShader();
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    scene->Render(false, false);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void DialogNotification::Confirm() {
    // A dialog that has answered stays clickable while it fades; its
    // callback may have gone with the state that owned it.
    if (finished || status == EXITING) return;
    Exit(false);
    // Last: the callback may replace the states, this one included.
    if (confirmCallback) confirmCallback->Run();
}

void DialogNotification::Cancel() {
    if (status != RUNNING) return;
    if (cancelCallback)
        cancelCallback->Run();
    else
        Exit(false);
}
