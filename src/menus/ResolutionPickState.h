#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "ui/State.h"

class Callback;
class Entity2D;
class MainMenuButton;
class SceneManager;
class UILabel;

// The list of display modes the options screen opens: eight rows at a time,
// the current mode marked; a chosen mode applies at once and a dialog asks
// to keep it, else the previous one comes back. Owns its scene (and so every
// widget) and the revert callback it lends the dialog.
class ResolutionPickState : public State {
public:
    ResolutionPickState();
    ~ResolutionPickState() override;

    void Update(float dt) override;
    void Draw() override;
    void Exit(bool keep) override;

    void BuildWidgets();
    void BuildModeList();
    void ScrollUp();
    void ScrollDown();
    void LayoutRows();
    void ApplyDisplayMode(int row, int width, int height);
    void RevertDisplayMode();

    const std::vector<SDL_DisplayMode>& GetModes() const { return modes; }
    const std::vector<UILabel*>& GetRows() const { return rows; }
    int GetFirstVisibleRow() const { return firstVisibleRow; }
    int GetCurrentRow() const { return currentRow; }
    Entity2D* GetHighlight() const { return highlight; }
    SceneManager* GetScene() const { return scene; }

private:
    SceneManager* scene = nullptr;  // owned
    MainMenuButton* backButton = nullptr;
    MainMenuButton* scrollUpButton = nullptr;
    MainMenuButton* scrollDownButton = nullptr;
    MainMenuButton* listItem = nullptr;
    Entity2D* background = nullptr;
    Entity2D* highlight = nullptr;
    int previousWidth = 0;
    int previousHeight = 0;
    SDL_DisplayMode previousMode{};
    std::vector<SDL_DisplayMode> modes;
    int firstVisibleRow = 0;
    int currentRow = -1;
    Entity2D* frame = nullptr;
    std::vector<UILabel*> rows;
    Callback* lastRowCallback = nullptr;  // owned by its row's label
    Callback* revertCallback = nullptr;   // owned
};
