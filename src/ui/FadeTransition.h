#pragma once
#include "ui/Transition.h"
#include "render/Color.h"

class Entity2D;
class SceneManager;

// A window-sized quad of one colour over the state's picture: it clears
// away as the state comes in and fills the window as it goes out. Owns its
// quad; the scene only lends its 2D camera and is not told of the quad.
class FadeTransition : public Transition {
public:
    FadeTransition(SceneManager* scene, const Color& colour);
    ~FadeTransition() override;

    void Update(float dt) override;
    void Draw() override;

    Entity2D* quad = nullptr;  // owned
    SceneManager* scene;       // not owned
};
