/*
 * A pick goes through two steps: OnFactoryChosen pushes a loading screen carrying a callback, and
 * that callback runs StartFactory, which changes the state to the factory's exterior. The picker
 * must therefore stay alive until the callback has run, since the callback uses its members. The
 * buttons belong to the scene, while the lists here and in the base class only point at them.
 */
#include "states/FactorySelectState.h"

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Tweener.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"
#include "ui/LoadingState.h"
#include "ui/MainMenuButton.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"

namespace {

const int kFactories = 5;
const int kEscape = 41;

}  // namespace

// The bounds test comes before the table is read, so a bad index gives an empty name.
std::string FactorySelectState::FactoryName(int index) {
    static const char* const names[kFactories] = {"SquareFactory", "triangleFactory", "hexFactory",
                                                  "cylinderFactory", "spiralFactory"};
    return index >= 0 && index < kFactories ? names[index] : "";
}

// Five buttons an eighth of the width apart, centred on 0. A 1280 wide window gives -320, -160, 0,
// 160 and 320.
float FactorySelectState::ButtonX(int index, float w) { return w / 8.0f * index - w / 4.0f; }

FactorySelectState::FactorySelectState() : scene(std::make_unique<SceneManager>()) {
    Log::Write("FactorySelectState created.");
    name = "FactorySelectState";
    owner = nullptr;
    active = true;
    overlay = true;
    // The menu below opens the picker from inside its own update and goes on
    // to answer the back action; the refresh of the input further down would
    // make an Escape pressed in this frame fresh for both of them.
    InputState* input = InputState::GetInstance();
    input->SwallowPress(kEscape);

    scene->Init();
    scene->camera3D.orthographic = true;
    scene->SetFogEnabled(false);
    scene->dofOn = false;
    scene->displaceOn = false;
    scene->chromaOn = false;
    scene->scanlinesOn = false;
    // Without sorting, the 2D entities keep the order in which they are added, so the backdrop has
    // to be added before the buttons.
    scene->sort2DRoots = false;
    scene->layer3DOn = false;

    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    auto* backdrop = new Entity2D();
    backdrop->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    backdrop->SetOrigin(w / 2.0f, h / 2.0f);
    backdrop->size = glm::vec2(w, h);
    backdrop->SetPosition(0.0f, 0.0f);
    scene->AddEntity2D(backdrop);

    for (int i = 0; i < kFactories; ++i) {
        auto* button = new MainMenuButton(0.225f, "");
        button->SetIcon("icon_factory" + std::to_string(i));
        if (button->iconSprite) button->iconSprite->scale = glm::vec2(2.0f, 2.0f);
        button->SetPosition(ButtonX(i, w), 0.0f);
        // The index is captured by value, because the loop variable is gone when the button is
        // pressed.
        button->SetOnPress(new Callback([this, i] { OnFactoryChosen(i); }));
        scene->AddEntity2D(button);
        buttons.push_back(button);
        menuItems.push_back(button);
    }

    // Refreshed before inputMode is read, so the first highlight follows the input in use now.
    input->Update();
    if (input->inputMode != 0 && !menuItems.empty()) menuItems[selected]->OnHover();
}

FactorySelectState::~FactorySelectState() {
    // The scene goes first, and the buttons with it. The callback is then freed only after the
    // tweens holding it are removed, and the menu list is emptied because it still points at the
    // deleted buttons.
    scene.reset();
    if (startCallback) Tweener::GetInstance()->RemoveTweensByCallback(startCallback);
    delete startCallback;
    startCallback = nullptr;
    menuItems.clear();
}

void FactorySelectState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    scene->Update(dt);
    if (IsInteractionActive(Interaction::PAUSE_GAME) || IsInteractionActive(Interaction::MENU_BACK)) Exit(false);
}

void FactorySelectState::Draw() {
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void FactorySelectState::OnFactoryChosen(int index) {
    const std::string factory = FactoryName(index);
    // A second pick drops the earlier callback together with its tweens, so only the last choice
    // can start.
    if (startCallback) {
        Tweener::GetInstance()->RemoveTweensByCallback(startCallback);
        delete startCallback;
    }
    // The name is copied into the callback, as the local string ends with this call.
    startCallback = new Callback([this, factory] { StartFactory(factory); });
    // The owner is null after construction; until one is set, the application's own manager is
    // used.
    StateManager& manager = owner ? *owner : AppStateManager;
    manager.PushState(new LoadingState("hexFactory", startCallback));
}

void FactorySelectState::StartFactory(const std::string& factory) {
    StateManager& manager = owner ? *owner : AppStateManager;
    // Removes the loading screen running this call and this picker; the
    // manager deletes them once the call has returned.
    manager.ChangeState(new FactoryState(-1, factory, 0));
}
