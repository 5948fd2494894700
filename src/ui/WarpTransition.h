#pragma once
#include "ui/Transition.h"
#include "render/Color.h"

class SceneManager;

// A full-screen wipe of the "WarpColor" shader over the "warp_displace"
// map, whose magnitude shrinks as the progress grows. Made with duration 0:
// the owner sets the length it wants.
class WarpTransition : public Transition {
public:
    WarpTransition(SceneManager* scene, const Color& colourA);

    void Draw() override;

    SceneManager* scene;  // not owned
    float magnitude = 0.5f;
    Color colorA;
    Color colorB{0.0f, 0.0f, 0.0f, 0.0f};
};
