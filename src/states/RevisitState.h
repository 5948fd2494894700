#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/State.h"

class Callback;
class Entity2D;
class FactoryCard;
class MainMenuButton;
class SceneManager;

// The revisit screen: a button per factory, usable once the factory is
// finished, a Back button, and the card of the factory under the cursor. A
// pick loads the factory's section behind the loading screen and then
// replaces the stack by the factory's exterior, marked as a revisit. Back
// and the map-exit action return to the main menu.
//
// The keyboard and gamepad navigation moves over Back and the enabled
// factories only, so the select action never presses a factory that is not
// finished.
class RevisitState : public State {
public:
    RevisitState();
    ~RevisitState() override;

    void Update(float dt) override;
    void Draw() override;
    void Exit(bool keep) override;

    void OnFactoryPicked(int index);
    void OnFactoryLoaded(const std::string& factoryName);
    void BackToMainMenu();

    // The main menu is a floor above: start-up tells this screen how to make
    // it (with its buttons shown or not).
    using MainMenuMaker = State* (*)(bool buttonsShown);
    static void SetMainMenuMaker(MainMenuMaker maker);

    // The factory buttons' places for a window of that size (x, y from the
    // window centre), and Back's.
    static float FactoryButtonX(int index, float windowWidth);
    static float FactoryButtonY(float windowHeight);
    static float BackButtonX(float windowWidth);
    static float BackButtonY(float windowHeight);

    SceneManager* GetScene() const { return scene.get(); }
    MainMenuButton* GetBackButton() const { return backButton; }
    MainMenuButton* GetFactoryButton(int index) const;
    FactoryCard* GetCard(int index) const;
    Callback* GetPendingLoad() const { return pendingLoad; }
    const std::vector<UIButton*>& GetMenuItems() const { return menuItems; }

private:
    void BuildButtons();
    void BuildCards();
    void LayoutButtons();
    void UpdateCardVisibility();

    std::unique_ptr<SceneManager> scene;
    Entity2D* background = nullptr;            // the scene's
    MainMenuButton* backButton = nullptr;      // the scene's
    std::vector<MainMenuButton*> factoryButtons;  // the scene's, 0 to 4
    std::vector<FactoryCard*> cards;           // the scene's, 0 to 4
    Callback* pendingLoad = nullptr;           // owned
    float backgroundTimer = 0.0155f;
};
