#pragma once
#include "ui/State.h"

class Light;
class PopupCableCar;
class SceneManager;
struct CTwBar;

// The developers' test screen: a lit test scene drawn through the whole
// post-processing chain, with tweak bars for its colour balance and its
// point light. From its creation on, every event goes to the tweak bars
// first. Owns its scene and its bars (they point into the scene).
class TestState : public State {
public:
    TestState();
    ~TestState() override;

    void Update(float dt) override;
    void Draw() override;

    // Replaces the "Light" bar by one for this light.
    void BuildLightBar(Light* light);

    SceneManager* GetScene() const { return scene; }
    PopupCableCar* GetCableCar() const { return cableCar; }

private:
    SceneManager* scene = nullptr;  // owned
    PopupCableCar* cableCar = nullptr;  // the scene's
    CTwBar* colorBalanceBar = nullptr;
    CTwBar* lightBar = nullptr;
};
