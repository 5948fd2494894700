#pragma once
#include "ui/State.h"

class Entity2D;
class MainMenuButton;
class SceneManager;
class UICheckbox;
class UILabel;
class UISlider;

// The options screen over the main menu or the pause menu: full screen, the
// display mode, and the sound and music volumes. Changes apply at once; the
// full-screen choice is stored when made, the volumes when the screen
// closes. Owns its scene, which owns every widget.
class OptionsState : public State {
public:
    OptionsState();
    ~OptionsState() override;

    void Update(float dt) override;
    void Draw() override;
    virtual void SaveAndClose();

    // Rebuilds the widgets at the current window size; they keep the values
    // they showed, and the background stays opaque once the picture below
    // has stopped fitting the window.
    void BuildWidgets();
    void LoadSettings();
    void MakeBackgroundOpaque();
    void OpenResolutionPick();

    SceneManager* GetScene() const { return scene; }
    UICheckbox* GetCheckbox() const { return fullscreenCheckbox; }
    UISlider* GetSoundSlider() const { return soundSlider; }
    UISlider* GetMusicSlider() const { return musicSlider; }
    UILabel* GetModeValue() const { return modeValue; }
    Entity2D* GetBackground() const { return background; }
    Entity2D* GetBand() const { return highlightBand; }
    MainMenuButton* GetBackButton() const { return backButton; }
    MainMenuButton* GetRowsItem() const { return rowsItem; }
    int GetCurrentRow() const { return currentRow; }
    bool AreRowsActive() const { return rowsActive; }

private:
    // Marks the picture below as out of date when the window's size is no
    // longer the one recorded.
    void NoteWindowSize();
    void UpdateGamepadRows();
    void ApplyWidgets();

    SceneManager* scene = nullptr;  // owned
    MainMenuButton* backButton = nullptr;
    int recordedWidth = 0;  // the size at construction, then as a build or draw last saw it
    int recordedHeight = 0;
    bool belowOutOfDate = false;  // the window changed size under the state below
    UILabel* modeLabel = nullptr;
    Entity2D* modeFrame = nullptr;
    UILabel* modeValue = nullptr;
    UICheckbox* fullscreenCheckbox = nullptr;
    UILabel* fullscreenLabel = nullptr;
    Entity2D* background = nullptr;
    UILabel* soundLabel = nullptr;
    UILabel* musicLabel = nullptr;
    UISlider* soundSlider = nullptr;
    UISlider* musicSlider = nullptr;
    MainMenuButton* rowsItem = nullptr;
    bool rowsActive = false;
    int currentRow = 0;
    Entity2D* highlightBand = nullptr;
};
