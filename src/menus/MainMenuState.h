#pragma once
#include <string>
#include <vector>

#include "ui/State.h"
#include "app/TweenOwner.h"

class Callback;
class Entity2D;
class Instruction;
class MainMenuButton;
class SceneManager;
class StateManager;
class WarpBackground;

// The title screen: the title letters over the warp backdrop, first with the
// start prompt, then with the menu buttons chosen by the save store. Owns its
// scene (and through it every entity below) and the callbacks it hands to the
// loading screen and the dialogs.
class MainMenuState : public State {
public:
    explicit MainMenuState(bool buttonsShown);
    ~MainMenuState() override;

    void Update(float dt) override;
    void Draw() override;
    void OnEnterDone() override;

    // (Re)builds the buttons from the save store, or starts a new game when
    // nothing is saved. The options screen calls it when it closes.
    void BuildButtons();

    void OnStart(bool confirmed);
    void OnContinue();
    void OnRevisit();
    void OnOptions();
    void OnQuit();
    void ExitThenStart(bool confirmed);
    void QuitGame();
    void LoadSavedSection();
    void ResumeSavedLocation(bool newGame);

    int GetProgressLevel() const { return progressLevel; }
    bool AreButtonsShown() const { return buttonsShown; }
    SceneManager* GetScene() const { return scene; }
    WarpBackground* GetBackdrop() const { return backdrop; }
    const std::vector<Entity2D*>& GetTitleLetters() const { return titleLetters; }
    Instruction* GetPrompt() const { return startPrompt; }
    const std::vector<UIButton*>& GetMenuItems() const { return menuItems; }
    int GetColorIndex() const { return colorIndex; }

private:
    void BuildTitle();
    void ShowPrompt();
    void ApplyProgressLevel();
    void LayoutButtons();
    void HandleInput();
    void NextBackdropColor();
    void HideButtons();
    void DismissButtons();
    // Replaces a held callback, cancelling the tweens of the old one.
    void StoreCallback(Callback*& slot, Callback* replacement);
    void DeleteButton(MainMenuButton*& button);
    void PlayProgressMusic();
    // The loading screen for section, which then resumes the save (or starts
    // the new game).
    void PushLoading(const std::string& section, bool newGame);
    StateManager& Manager();

    SceneManager* scene = nullptr;  // owned
    Entity2D* overlaySprite = nullptr;
    std::vector<Entity2D*> titleLetters;
    Instruction* startPrompt = nullptr;
    WarpBackground* backdrop = nullptr;
    float colorPeriod = 4.0f;
    float colorTimer = 3.35f;
    int colorIndex = -1;
    int progressLevel = 0;
    Callback* loadingCallback = nullptr;  // owned
    Callback* eraseCallback = nullptr;    // owned
    Callback* quitCallback = nullptr;     // owned
    MainMenuButton* startButton = nullptr;
    MainMenuButton* continueButton = nullptr;
    MainMenuButton* revisitButton = nullptr;
    MainMenuButton* optionsButton = nullptr;
    MainMenuButton* exitButton = nullptr;
    bool buttonsShown = false;
    // A menu built with its buttons shown while nothing is saved starts the
    // new game once it has entered: its out-transition does not exist yet
    // while it is being built.
    bool startWhenEntered = false;
    float displacementOffsetX = 0.0f;
    float displacementOffsetY = 0.0f;
    float displacementStrength = 0.0f;

    // Last: every tween on the fields above goes before they do.
    TweenOwner tweenOwner;
};
