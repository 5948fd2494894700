#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/State.h"

class Callback;
class MainMenuButton;
class SceneManager;

// The developer's shortcut into any factory: five icon buttons on black over
// the main menu. A pick loads behind the loading screen and then replaces
// the whole stack by the factory's exterior; the pause or back action
// closes the picker.
class FactorySelectState : public State {
public:
    FactorySelectState();
    ~FactorySelectState() override;

    void Update(float dt) override;
    void Draw() override;

    void OnFactoryChosen(int index);
    void StartFactory(const std::string& name);

    // The factory of button index ("SquareFactory" with its capital S, as
    // the exterior is asked for it); empty outside 0 to 4.
    static std::string FactoryName(int index);
    // Button index's x from the window centre.
    static float ButtonX(int index, float windowWidth);

    SceneManager* GetScene() const { return scene.get(); }
    const std::vector<MainMenuButton*>& GetButtons() const { return buttons; }
    Callback* GetStartCallback() const { return startCallback; }

private:
    std::unique_ptr<SceneManager> scene;
    std::vector<MainMenuButton*> buttons;  // the scene's
    Callback* startCallback = nullptr;     // owned
};
