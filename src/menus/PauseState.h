#pragma once
#include "ui/State.h"

class Callback;
class Entity2D;
class Framebuffer;
class MainMenuButton;
class SceneManager;

// The pause menu of the play states: every tween frozen, the sound muffled,
// the last frame shown blurred and shimmering behind three buttons (resume,
// options, exit to the main menu). Owns both scenes, the blur target, the
// quit confirmation's callback, and the screen copy it is given (deleted
// once blurred).
class PauseState : public State {
public:
    explicit PauseState(Framebuffer* screenCopy);
    // The state stack's pause menu maker (State::SetPauseMenuMaker).
    static State* Make(Framebuffer* screenCopy);
    ~PauseState() override;

    void Update(float dt) override;
    void Draw() override;
    void Exit(bool keep) override;

    SceneManager* GetImageScene() const { return imageScene; }
    SceneManager* GetMenuScene() const { return menuScene; }
    Framebuffer* GetBlurTarget() const { return blurTarget; }
    Entity2D* GetBlurredImage() const { return blurredImage; }
    Entity2D* GetDimmer() const { return dimmer; }
    MainMenuButton* GetButton(int i) const;

    // The quit dialog's confirm callback: to the main menu.
    void ReturnToMainMenu();

private:
    void DrawBlurredBackground(Framebuffer* screenCopy);
    void OpenOptions();
    void ConfirmExit();
    void ShowButtons(bool on);

    SceneManager* imageScene = nullptr;  // owned
    SceneManager* menuScene = nullptr;   // owned
    Framebuffer* blurTarget = nullptr;   // owned
    Entity2D* blurredImage = nullptr;
    Entity2D* dimmer = nullptr;
    MainMenuButton* resumeButton = nullptr;
    MainMenuButton* exitButton = nullptr;
    MainMenuButton* optionsButton = nullptr;
    Callback* quitConfirm = nullptr;  // owned
    int recordedWidth = 0;
    int recordedHeight = 0;
    // The tweens this menu froze: resumed by Exit, dropped if it is deleted
    // without one (they may animate states deleted with it).
    unsigned pause = 0;
};
