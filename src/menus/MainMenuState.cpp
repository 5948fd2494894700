/*
 * Runs the title screen as a state that owns its own scene. The constructor builds the letters,
 * the overlay and the backdrop, and puts up either the prompt or the buttons. While active, Update
 * shakes the displacement, steps the scene, cycles the backdrop colour and reads input; a click or
 * pad button on the prompt swaps it for the buttons. Starting or continuing a game plays the
 * out-transition first. Its completion pushes a LoadingState, whose callback then changes to the
 * state that MainMenuRules plans from the save.
 */
#include "menus/MainMenuState.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/SettingsIO.h"
#include "ui/StateManager.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "effects/WarpBackground.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "ui/FadeTransition.h"
#include "scene/ParticleEmitter.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "ui/WarpTransition.h"
#include "states/FactorySelectState.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "states/RevisitState.h"
#include "states/RoomNavigationState.h"
#include "ui/ConfirmQuitState.h"
#include "ui/DialogNotification.h"
#include "ui/Instruction.h"
#include "ui/LoadingState.h"
#include "ui/MainMenuButton.h"
#include "menus/MainMenuRules.h"
#include "menus/OptionsState.h"

namespace {

const Color kBackdropColors[4] = {
    Color(1.0f, 0.25f, 0.25f, 1.0f),
    Color(48.0f / 255.0f, 167.0f / 255.0f, 45.0f / 255.0f, 1.0f),
    Color(53.0f / 255.0f, 129.0f / 255.0f, 194.0f / 255.0f, 1.0f),
    Color(208.0f / 255.0f, 160.0f / 255.0f, 15.0f / 255.0f, 1.0f),
};

// Positions and sizes are laid out for 1280 by 720; a 1920 by 1080 window gives 1.5 for both.
// Reading the window size at each call lets the per-frame layout follow a resize.
float WidthScale() { return static_cast<float>(WindowWidth) / 1280.0f; }
float HeightScale() { return static_cast<float>(WindowHeight) / 720.0f; }

bool SectionExists(const std::string& name) { return ResourceManager::GetInstance()->HasSection(name); }

}  // namespace

// The order of the steps counts. The letters must exist before BuildButtons moves them, and the
// out-transition is made only after it, because BuildButtons takes a null outTransition to mean
// that the menu is still under construction.
MainMenuState::MainMenuState(bool shown) {
    name = "MainMenuState";
    Log::Write("MainMenuState created.");
    buttonsShown = shown;
    status = STOPPED;
    active = true;

    scene = new SceneManager();
    scene->Init();
    scene->pickingOn = false;
    scene->dofOn = false;
    scene->camera3D.orthographic = true;
    scene->displacementTexture = ResourceManager::GetInstance()->GetTexture("menu_displace", true);

    BuildTitle();
    if (buttonsShown)
        BuildButtons();
    else
        ShowPrompt();
    ApplyProgressLevel();

    overlaySprite = new Entity2D();
    overlaySprite->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("overlay", true);
    overlaySprite->material.blendMode = 2;
    overlaySprite->SetPosition(0.0f, 0.0f);
    overlaySprite->origin = glm::vec2(640.0f, 360.0f);
    overlaySprite->scale = glm::vec2(WidthScale(), HeightScale());
    scene->AddEntity2D(overlaySprite);

    backdrop = new WarpBackground();
    scene->AddEntity3D(backdrop);

    // The first change comes after 3.35 of elapsed dt, the later ones 4.0 apart. Starting at -1
    // lets the call below pick colour 0.
    colorPeriod = 4.0f;
    colorTimer = 3.35f;
    colorIndex = -1;
    NextBackdropColor();

    auto* warp = new WarpTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    warp->duration = 1.5f;
    outTransition = warp;
    auto* fade = new FadeTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    fade->duration = 0.5f;
    inTransition = fade;
    status = STOPPED;

    AudioManager::GetInstance()->FilterFadeOut(1.0f, 0.0f);
}

MainMenuState::~MainMenuState() {
    // Before the scene goes: the letters, the strength and the scene's own
    // values are tween targets.
    tweenOwner.CancelAll();
    for (Entity2D* letter : titleLetters) {
        Tween::RemoveTweensOf(&letter->position.y);
        Tween::RemoveTweensOf(&letter->scale.x);
        Tween::RemoveTweensOf(&letter->scale.y);
    }
    delete scene;
    scene = nullptr;
    for (Callback** slot : {&loadingCallback, &eraseCallback, &quitCallback}) StoreCallback(*slot, nullptr);
}

StateManager& MainMenuState::Manager() { return owner ? *owner : AppStateManager; }

// Builds up to 25 letters that grow from nothing. The 0.025 step staggers them, from 0.1 for
// letter 0 to 0.7 for letter 24; a missing layer still uses up its number, so the others keep
// their timing.
void MainMenuState::BuildTitle() {
    const float s = WidthScale();
    const float t = HeightScale();
    for (int i = 0; i < 25; ++i) {
        const std::string textureName = "letter_" + std::to_string(i);
        Texture2D* texture = ResourceManager::GetInstance()->GetTexture(textureName, true);
        // A missing layer leaves a gap in the title rather than a white
        // rectangle of unknown size.
        if (!texture) {
            Log::Write("The title layer " + textureName + " is missing.");
            continue;
        }
        auto* letter = new Entity2D();
        letter->material.diffuseTexture = texture;
        letter->SetPosition(0.0f, 11.0f * t);
        letter->origin = glm::vec2(static_cast<float>(texture->width) / 2.0f, static_cast<float>(texture->height) / 2.0f);
        letter->scale = glm::vec2(0.0f, 0.0f);
        Tween::To({{&letter->scale.x, 1.05f * s}, {&letter->scale.y, 1.05f * s}}, 10, 1, 0.1f + 0.025f * i, nullptr,
                  Tweener::GetInstance(), 2.0f, &tweenOwner);
        titleLetters.push_back(letter);
        scene->AddEntity2D(letter);
    }
}

void MainMenuState::ShowPrompt() {
    if (startPrompt) return;
    startPrompt = new Instruction(4);
    startPrompt->SetPosition(0.0f, 240.0f);
    startPrompt->Show();
    scene->AddEntity2D(startPrompt);
}

void MainMenuState::PlayProgressMusic() {
    AudioManager::PlayMusic(MainMenuRules::LookFor(progressLevel).musicState, false, 0.0f, 1.0f, 0.0f);
}

// Called only by the constructor, so the level and the look stay fixed for the life of this menu,
// even if the save changes meanwhile.
void MainMenuState::ApplyProgressLevel() {
    GameIO* save = GameIO::GetInstance();
    progressLevel = MainMenuRules::ProgressLevel(save->HasLastState(), *save);
    const MainMenuRules::Look& look = MainMenuRules::LookFor(progressLevel);
    PlayProgressMusic();

    scene->chromaMagnitude = look.chromaStart;
    // A negative value in the look means that the scene keeps its own setting; zero is a real
    // value and is applied.
    if (look.contrast >= 0.0f) scene->colorBalanceContrast = look.contrast;
    if (look.saturation >= 0.0f) scene->colorBalanceSaturation = look.saturation;
    if (look.brightness >= 0.0f) scene->colorBalanceBrightness = look.brightness;
    scene->noiseOn = look.noiseOn;
    scene->noiseAlpha = look.noiseAlpha;
    if (look.scanlinesCleared) scene->scanlineAlpha = 0.0f;
    displacementStrength = look.strengthStart;

    Tween::To({{&displacementStrength, look.strengthEnd}}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), 1.0f,
              &tweenOwner);
    Tween::To({{&scene->chromaMagnitude, look.chromaEnd}}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), 1.0f,
              &tweenOwner);
}

// Tweens go before the delete, or one of them could call a freed callback. A function running
// inside the held callback must not use its captures after replacing that slot.
void MainMenuState::StoreCallback(Callback*& slot, Callback* replacement) {
    if (slot) {
        Tweener::GetInstance()->RemoveTweensByCallback(slot);
        delete slot;
    }
    slot = replacement;
}

// Accepts an empty slot. The slot is set to null at the end, which HideButtons and DismissButtons
// rely on to skip a button that no longer exists.
void MainMenuState::DeleteButton(MainMenuButton*& button) {
    if (!button) return;
    ParticleEmitter* emitter = button->GetEmitter();
    const auto held = [this](ParticleEmitter* e) {
        return e && (std::find(scene->particleEmitters.begin(), scene->particleEmitters.end(), e) !=
                         scene->particleEmitters.end() ||
                     std::find(scene->sceneEmitters.begin(), scene->sceneEmitters.end(), e) !=
                         scene->sceneEmitters.end());
    };
    // The scene holds the button's burst emitter: without this it would go on
    // drawing (and be kept until the scene goes) after the button is gone.
    const bool sceneOwnsEmitter = held(emitter);
    scene->RemoveEntity2D(button);
    if (sceneOwnsEmitter) {
        scene->RemoveParticleEmitter(emitter);
        delete emitter;
        // Stops the button from reaching the freed emitter when it is deleted next.
        button->detritus = nullptr;
    }
    delete button;
    button = nullptr;
}

// Runs from the constructor, when the prompt is dismissed and when the options close, so its steps
// must bear repeating: the old button in a slot is deleted before its successor takes the place.
void MainMenuState::BuildButtons() {
    if (!GameIO::GetInstance()->HasLastState()) {
        // While it is being built the menu has no out-transition yet to
        // carry the start; it starts the new game once it has entered.
        if (outTransition)
            ExitThenStart(true);
        else
            startWhenEntered = true;
        return;
    }

    const float s = WidthScale();
    const float t = HeightScale();
    for (Entity2D* letter : titleLetters) {
        letter->scale = glm::vec2(1.05f * s, 1.05f * s);
        // The random factor gives each letter a duration between 1.125 and 2.25, so they do not
        // arrive together.
        Tween::To({{&letter->position.y, -37.0f}}, 10, 1, 0.0f, nullptr, Tweener::GetInstance(),
                  1.5f * RandomFloat(0.75f, 1.5f), &tweenOwner);
    }
    Tween::To({{&displacementOffsetY, -0.066667f / t}}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), 1.5f,
              &tweenOwner);

    if (startPrompt && (startPrompt->GetState() == EnumDefinitions::INSTRUCTION_OPENING ||
                        startPrompt->GetState() == EnumDefinitions::INSTRUCTION_OPENED))
        startPrompt->Hide();

    // Emptied before any button is deleted, so the list does not keep pointers to freed buttons.
    menuItems.clear();
    const bool revisit = GameIO::GetInstance()->HasBool("REVISIT_UNLOCKED") && GetSavedBool("REVISIT_UNLOCKED");
    for (const MainMenuRules::ButtonSpec& spec : MainMenuRules::ButtonsFor(revisit)) {
        MainMenuButton** slot = nullptr;
        Callback* press = nullptr;
        // Each case has to set both slot and press: slot is dereferenced right after the switch,
        // so a new Slot value needs its own case.
        switch (spec.slot) {
            case MainMenuRules::Slot::START:
                slot = &startButton;
                press = new Callback([this] { OnStart(false); });
                break;
            case MainMenuRules::Slot::REVISIT:
                slot = &revisitButton;
                press = new Callback([this] { OnRevisit(); });
                break;
            case MainMenuRules::Slot::CONTINUE:
                slot = &continueButton;
                press = new Callback([this] { OnContinue(); });
                break;
            case MainMenuRules::Slot::OPTIONS:
                slot = &optionsButton;
                press = new Callback([this] { OnOptions(); });
                break;
            case MainMenuRules::Slot::EXIT:
                slot = &exitButton;
                press = new Callback([this] { OnQuit(); });
                break;
        }
        DeleteButton(*slot);
        auto* button = new MainMenuButton(0.225f, GetLocalString(spec.label));
        button->SetIcon(spec.icon);
        button->SetOnPress(press);
        button->SetPosition(spec.x, 198.0f * t);
        scene->AddEntity2D(button);
        *slot = button;
        // The order in menuItems, not the slot, decides the place LayoutButtons gives a button and
        // the index that selected refers to.
        if (spec.insertedFirst)
            menuItems.insert(menuItems.begin(), button);
        else
            menuItems.push_back(button);
    }
    // Revisit and continue share the second place: the one not built now
    // must not linger from an earlier build.
    DeleteButton(revisit ? continueButton : revisitButton);
    // A rebuild (the options closing) leaves the controller on the button it
    // was on.
    if (selected >= menuItems.size()) selected = 0;

    // A gamepad has no pointer to hover with, so in mode 2 the selected button is highlighted by
    // hand, after a refresh of the input.
    InputState* input = InputState::GetInstance();
    input->Update();
    if (input->inputMode == 2 && selected < menuItems.size()) menuItems[selected]->OnHover();
}

// Spreads the buttons anew from the current window size, so a resize needs no rebuild. The cast is
// needed because the list holds UIButton pointers while the position is set through Entity2D.
void MainMenuState::LayoutButtons() {
    const int count = static_cast<int>(menuItems.size());
    const float s = WidthScale();
    const float t = HeightScale();
    for (int i = 0; i < count; ++i)
        if (auto* item = dynamic_cast<Entity2D*>(menuItems[static_cast<size_t>(i)]))
            item->SetPosition(MainMenuRules::ButtonX(i, count, s), 198.0f * t);
}

void MainMenuState::Update(float dt) {
    if (!active) return;
    LayoutButtons();
    State::Update(dt);
    if (status != EXITING && status != STOPPED) PlayProgressMusic();

    overlaySprite->scale = glm::vec2(WidthScale(), HeightScale());
    // Presses count only while running, not during a transition. Showing the buttons here also
    // undoes HideButtons, which ran before a dialog or the options screen was pushed.
    for (UIButton* button : menuItems) {
        button->SetEnabled(status == RUNNING);
        button->SetVisible(true);
    }

    float rateX = 0.0f;
    float rateY = 0.0f;
    MainMenuRules::OffsetRate(progressLevel, rateX, rateY);
    displacementOffsetX += rateX * dt;
    displacementOffsetY += rateY * dt;
    // Each axis gets 16 to 32 times the strength, drawn anew every frame: u1 of 0.25 at strength
    // 0.5 gives 20 * 0.5 = 10.
    const float u1 = static_cast<float>(RandomUInt32() / 4294967296.0);
    const float u2 = static_cast<float>(RandomUInt32() / 4294967296.0);
    scene->displacementMagnitude =
        glm::vec2((16.0f + 16.0f * u1) * displacementStrength, (16.0f + 16.0f * u2) * displacementStrength);
    scene->displacementOffset = glm::vec2(displacementOffsetX, displacementOffsetY);
    scene->scanlineOffset += 3.0f * dt;

    scene->Update(dt);

    colorTimer -= dt;
    // A loop, because a long frame may span more than one period. Adding the period keeps the
    // overshoot: -0.5 becomes 3.5. The period must stay above zero or the loop would not end.
    while (colorTimer <= 0.0f) {
        NextBackdropColor();
        colorTimer += colorPeriod;
    }

    HandleInput();
}

void MainMenuState::HandleInput() {
    InputState* input = InputState::GetInstance();
    if (!buttonsShown && status == RUNNING) {
        CursorRequest = CURSOR_HAND;
        // Tested before the any-button check, so a pad button bound to back asks to quit instead
        // of opening the menu.
        if (IsInteractionActive(Interaction::MENU_BACK)) {
            OnQuit();
        } else if (input->IsMouseLeftPressed() || input->AnyGamepadButtonPressed()) {
            // Uses up the press, so that it does not also act on a button that has just been
            // built.
            input->controller.Reset();
            input->leftRaw = false;
            buttonsShown = true;
            BuildButtons();
        }
        return;
    }
    if (IsInteractionActive(Interaction::MENU_BACK)) OnQuit();
}

void MainMenuState::NextBackdropColor() {
    colorIndex = (colorIndex + 1) % 4;
    if (backdrop) backdrop->SetColor(2.0f, kBackdropColors[colorIndex]);
}

void MainMenuState::Draw() {
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void MainMenuState::OnEnterDone() {
    State::OnEnterDone();
    ResourceManager::GetInstance()->UnloadNonGlobalSections();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // By now the constructor is done and the out-transition exists. The flag is cleared first so
    // that the start happens once.
    if (startWhenEntered) {
        startWhenEntered = false;
        ExitThenStart(true);
    }
}

void MainMenuState::HideButtons() {
    for (MainMenuButton* button : {startButton, continueButton, revisitButton, optionsButton, exitButton})
        if (button) button->SetVisible(false);
}

void MainMenuState::DismissButtons() {
    for (MainMenuButton* button : {startButton, continueButton, revisitButton, optionsButton, exitButton}) {
        if (!button) continue;
        button->SetVisible(false);
        button->Collapse();
    }
}

// OnStart must wait until the out-transition has played, so it becomes the completion; the earlier
// completion is freed first because the transition holds just one. The flag is captured by value,
// as this call has returned by then.
void MainMenuState::ExitThenStart(bool confirmed) {
    if (outTransition) {
        delete outTransition->completion;
        outTransition->completion = new Callback([this, confirmed] { OnStart(confirmed); });
    }
    Exit(true);
}

void MainMenuState::OnContinue() {
    if (outTransition) {
        delete outTransition->completion;
        outTransition->completion = new Callback([this] { LoadSavedSection(); });
    }
    Exit(true);
}

// The menu keeps ownership of the callback, so it must stay alive below the loading screen until
// the callback has been called.
void MainMenuState::PushLoading(const std::string& section, bool newGame) {
    StoreCallback(loadingCallback, new Callback([this, newGame] { ResumeSavedLocation(newGame); }));
    Manager().PushState(new LoadingState(section, loadingCallback));
}

// Runs twice for a new game over an old save. Pressing start passes false and raises the dialog;
// confirming it plays the out-transition and comes back here with true, which erases the save.
// With nothing saved, the flag makes no difference.
void MainMenuState::OnStart(bool confirmed) {
    if (SettingsIO::GetInstance()->GetBool("DEBUG_MENU")) {
        Manager().PushState(new FactorySelectState());
        return;
    }
    HideButtons();
    const bool hasSave = GameIO::GetInstance()->HasLastState();
    // Erasing waits until here, so a cancelled dialog leaves the save untouched, and it comes
    // before the loading, so the plan made afterwards reads the erased store.
    if (hasSave && confirmed) {
        // The save store only: the settings stay as the player left them.
        GameIO::GetInstance()->Erase();
        DismissButtons();
        if (backdrop) backdrop->SetVisible(false);
        PushLoading("squareFactory", true);
        return;
    }
    if (hasSave) {
        auto* dialog = new DialogNotification(GetLocalString("ERASE_PROGRESS_CONFIRM"), true);
        StoreCallback(eraseCallback, new Callback([this] { ExitThenStart(true); }));
        dialog->SetConfirmCallback(eraseCallback);
        Manager().PushState(dialog);
        return;
    }
    DismissButtons();
    if (backdrop) backdrop->SetVisible(false);
    PushLoading(MainMenuRules::PlanResume(true, *GameIO::GetInstance(), SectionExists).section, false);
}

void MainMenuState::LoadSavedSection() {
    HideButtons();
    DismissButtons();
    if (backdrop) backdrop->SetVisible(false);
    PushLoading(MainMenuRules::PlanResume(false, *GameIO::GetInstance(), SectionExists).section, false);
}

// Every kind of plan needs a case, since a kind without one would pass a null state to
// ChangeState.
void MainMenuState::ResumeSavedLocation(bool newGame) {
    const MainMenuRules::ResumePlan plan = MainMenuRules::PlanResume(newGame, *GameIO::GetInstance(), SectionExists);
    State* next = nullptr;
    switch (plan.kind) {
        case MainMenuRules::ResumePlan::NEW_GAME: next = new FactoryState(-1, plan.factory, false); break;
        case MainMenuRules::ResumePlan::FACTORY: next = new FactoryState(-1, plan.factory, true); break;
        case MainMenuRules::ResumePlan::ROOM:
            next = new RoomNavigationState(nullptr, plan.factoryFile, nullptr, plan.room);
            break;
        case MainMenuRules::ResumePlan::FIRST_PERSON: next = new FirstPersonState(); break;
    }
    // This menu lies below the loading screen and goes with this call,
    // together with the callback that is running it: nothing after it.
    Manager().ChangeState(next);
}

void MainMenuState::OnRevisit() { Manager().ChangeState(new RevisitState()); }

// The options screen must lie directly above the menu: on closing it looks one place below itself
// to have the buttons rebuilt.
void MainMenuState::OnOptions() {
    HideButtons();
    Manager().PushState(new OptionsState());
}

void MainMenuState::OnQuit() {
    HideButtons();
    auto* dialog = new ConfirmQuitState(GetLocalString("QUIT_CONFIRM"));
    StoreCallback(quitCallback, new Callback([this] { QuitGame(); }));
    dialog->SetConfirmCallback(quitCallback);
    Manager().PushState(dialog);
}

void MainMenuState::QuitGame() { AppRunning = false; }
