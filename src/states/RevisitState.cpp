/*
 * Shows a menu for going back to finished factories and carries out the choice. The constructor
 * fills the scene with a background, a Back button and a button and a card per factory; the scene
 * owns them, and the vectors here just point at them. Update first lets the base class react to
 * the buttons, then places them for the current window and picks the card to show. A pick pushes a
 * loading screen with pendingLoad as its callback; when that runs, OnFactoryLoaded changes to a
 * FactoryState.
 */
#include "states/RevisitState.h"

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "states/FactoryCard.h"
#include "states/FactoryState.h"
#include "states/MapGeometry.h"
#include "ui/FadeTransition.h"
#include "ui/LoadingState.h"
#include "ui/MainMenuButton.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"

namespace {

// Shared by all instances and null until SetMainMenuMaker is called; while it is null,
// BackToMainMenu leaves this screen in place.
RevisitState::MainMenuMaker mainMenuMaker = nullptr;

const int kFactories = 5;

}  // namespace

void RevisitState::SetMainMenuMaker(MainMenuMaker maker) { mainMenuMaker = maker; }

// Spreads the five buttons evenly around the window centre: at a width of 1280 the step is 112, so
// indices 0 to 4 land at -224, -112, 0, 112 and 224.
float RevisitState::FactoryButtonX(int index, float w) { return -0.175f * w + 0.0875f * w * index; }
float RevisitState::FactoryButtonY(float h) { return h / 2.0f - 198.0f; }
// Keeps Back a fixed 120 from the window's left edge: at a width of 1280 this gives -520, measured
// from the centre.
float RevisitState::BackButtonX(float w) { return 120.0f - w / 2.0f; }
float RevisitState::BackButtonY(float h) { return h / 2.0f - 102.0f; }

RevisitState::RevisitState() : scene(std::make_unique<SceneManager>()) {
    Log::Write("RevisitState created.");
    name = "RevisitState";
    active = true;
    overlay = false;
    finished = false;
    status = STOPPED;

    scene->Init();
    scene->layer3DOn = false;
    scene->dofOn = false;
    scene->displaceOn = true;
    scene->displacementTexture = ResourceManager::GetInstance()->GetTexture("loading_displace", true);
    scene->displacementMagnitude = glm::vec2(4.0f, 4.0f);
    scene->chromaOn = true;
    *scene->GetChromaMagnitudePtr() = 1.5f;
    scene->noiseOn = true;
    scene->noiseAlpha = 0.01f;
    scene->colorBalanceContrast = scene->colorBalanceSaturation = scene->colorBalanceBrightness = 1.0f;
    scene->sort2DRoots = false;
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);

    background = new Entity2D();
    background->SetPosition(0.0f, 0.0f);
    background->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    background->material.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    scene->layer2DOn = true;
    scene->AddEntity2D(background);

    // The progress of inTransition also drives the background's opacity in Update, so its duration
    // sets how long the backdrop takes to darken.
    inTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    inTransition->duration = 1.25f;
    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.01f;
    backgroundTimer = 0.0155f;

    BuildButtons();
    BuildCards();
}

RevisitState::~RevisitState() {
    // The tweener may still hold this callback, so its tweens are removed before it is deleted.
    // The menu items go before the scene because they point at buttons the scene owns.
    if (pendingLoad) Tweener::GetInstance()->RemoveTweensByCallback(pendingLoad);
    delete pendingLoad;
    pendingLoad = nullptr;
    menuItems.clear();
    scene.reset();
    cards.clear();
}

void RevisitState::BuildButtons() {
    backButton = new MainMenuButton(0.225f, GetLocalString("Back"));
    backButton->SetIcon("play_icon");
    // A negative scale on both axes turns the icon by half a turn, so the play arrow points
    // backwards.
    if (backButton->iconSprite) backButton->iconSprite->scale = glm::vec2(-0.75f, -0.75f);
    backButton->overlay = true;
    backButton->SetOnPress(new Callback([this] { BackToMainMenu(); }));
    backButton->SetPosition(0.0f, 0.0f);

    GameIO* save = GameIO::GetInstance();
    // Back has to be the first menu item: UpdateCardVisibility takes a selection of 0 to mean that
    // no factory is selected.
    menuItems.push_back(backButton);
    for (int i = 0; i < kFactories; ++i) {
        auto* button = new MainMenuButton(0.225f, "");
        button->SetIcon(FactoryCard::InfoFor(static_cast<unsigned int>(i)).icon);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button->SetOnPress(new Callback([this, i] { OnFactoryPicked(i); }));
        button->SetPosition(0.0f, 0.0f);
        const bool finishedFactory = save->GetBool("FACTORY" + std::to_string(i) + "_FINISHED");
        button->SetEnabled(finishedFactory);
        factoryButtons.push_back(button);
        // Only what can be chosen is on the keyboard's and gamepad's way.
        if (finishedFactory) menuItems.push_back(button);
    }
    scene->AddEntity2D(backButton);
    for (MainMenuButton* button : factoryButtons) scene->AddEntity2D(button);
}

void RevisitState::BuildCards() {
    for (int i = 0; i < kFactories; ++i) {
        auto* card = new FactoryCard(static_cast<unsigned int>(i));
        // The cards all lie on the same spot, so no more than one may be visible at a time;
        // UpdateCardVisibility sees to that.
        card->SetPosition(0.0f, -64.0f);
        scene->AddEntity2D(card);
        cards.push_back(card);
    }
}

MainMenuButton* RevisitState::GetFactoryButton(int index) const {
    return index >= 0 && index < static_cast<int>(factoryButtons.size()) ? factoryButtons[index] : nullptr;
}

FactoryCard* RevisitState::GetCard(int index) const {
    return index >= 0 && index < static_cast<int>(cards.size()) ? cards[index] : nullptr;
}

// Runs on every active frame, so the buttons follow a change of window size; the zero positions
// given when they were built are just a start.
void RevisitState::LayoutButtons() {
    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    for (int i = 0; i < static_cast<int>(factoryButtons.size()); ++i)
        factoryButtons[i]->SetPosition(FactoryButtonX(i, w), FactoryButtonY(h));
    backButton->SetPosition(BackButtonX(w), BackButtonY(h));
}

void RevisitState::UpdateCardVisibility() {
    for (FactoryCard* card : cards) card->SetVisible(false);
    // The button under the mouse, or else the one the keys or the pad
    // moved to: one card at a time.
    int shown = -1;
    for (size_t i = 0; i < factoryButtons.size() && i < cards.size(); ++i)
        if (factoryButtons[i]->GetButtonState() == UIButton::HOVERED) shown = static_cast<int>(i);
    // The selection counts in menuItems, which leaves out unfinished factories, so the button is
    // matched by pointer. With only factories 0 and 3 finished, the items are Back, 0 and 3, and a
    // selection of 2 shows card 3.
    if (shown < 0 && selected > 0 && selected < menuItems.size())
        for (size_t i = 0; i < factoryButtons.size(); ++i)
            if (menuItems[selected] == factoryButtons[i]) shown = static_cast<int>(i);
    if (shown >= 0 && shown < static_cast<int>(cards.size())) cards[static_cast<size_t>(shown)]->SetVisible(true);
}

void RevisitState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    // The pick or Back may have replaced this screen; it is still whole
    // until the call returns, but nothing more is to be done.
    if (!active) return;
    AudioManager::GetInstance()->SetFilterEnabled(true);
    LayoutButtons();
    UpdateCardVisibility();
    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    background->SetOrigin(w / 2.0f, h / 2.0f);
    background->size = glm::vec2(w, h);
    // The backdrop reaches three quarters black when the transition is complete; at a progress of
    // 0.4 its alpha is 0.3. This replaces the red set in the constructor.
    const float alpha = 0.75f * (inTransition ? inTransition->progress : 1.0f);
    background->material.color = Color(0.0f, 0.0f, 0.0f, alpha);
    background->material.alpha = alpha;
    backgroundTimer = MapGeometry::NextPhase(backgroundTimer, dt);
    scene->Update(dt);
    scene->displacementOffset = glm::vec2(0.0f, backgroundTimer);
    // Comes last because going back may replace this screen, after which the frame has nothing
    // more to do.
    if (IsInteractionActive(Interaction::MAP_EXIT)) BackToMainMenu();
}

void RevisitState::Draw() {
    scene->Render(false, status != RUNNING);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void RevisitState::Exit(bool keep) {
    State::Exit(keep);
    AudioManager::GetInstance()->SetFilterEnabled(false);
}

void RevisitState::OnFactoryPicked(int index) {
    if (index < 0 || index >= kFactories) return;
    // Only a finished factory may be revisited, whatever pressed its button.
    if (!factoryButtons[static_cast<size_t>(index)]->IsEnabled()) return;
    const std::string factoryName = FactoryCard::InfoFor(static_cast<unsigned int>(index)).name;
    // An earlier pick may have left a callback behind; it is taken out of the tweener and deleted
    // before its pointer is overwritten.
    if (pendingLoad) {
        Tweener::GetInstance()->RemoveTweensByCallback(pendingLoad);
        delete pendingLoad;
    }
    pendingLoad = new Callback([this, factoryName] { OnFactoryLoaded(factoryName); });
    StateManager& manager = owner ? *owner : AppStateManager;
    // Pushing keeps this screen on the stack below the loading screen, so the object captured by
    // the callback still exists when loading ends.
    manager.PushState(new LoadingState(factoryName, pendingLoad));
}

void RevisitState::OnFactoryLoaded(const std::string& factoryName) {
    auto* factory = new FactoryState(-1, factoryName, 0);
    // Set before the state is handed to the manager, so the factory is already marked when the
    // manager first deals with it.
    factory->revisit = true;
    StateManager& manager = owner ? *owner : AppStateManager;
    // Removes this screen and the loading screen whose call is running this;
    // the manager deletes them once that call has returned.
    manager.ChangeState(factory);
}

void RevisitState::BackToMainMenu() {
    if (!mainMenuMaker) {
        Log::Write("No main menu is known to return to; the revisit screen stays.");
        return;
    }
    StateManager& manager = owner ? *owner : AppStateManager;
    manager.ChangeState(mainMenuMaker(true));
}
