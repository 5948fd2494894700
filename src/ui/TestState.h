#pragma once
#include "app/State.h"

class SceneManager;

// The developers' test screen: a lit test scene drawn through the whole
// post-processing chain. From its creation on, every event goes to the
// tweak bars first. Owns its scene.
class TestState : public State {
public:
    TestState();
    ~TestState() override;

    void Update(float dt) override;
    void Draw() override;

    SceneManager* GetScene() const { return scene; }

private:
    SceneManager* scene = nullptr;  // owned
};
