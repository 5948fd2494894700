#pragma once
#include "render/Color.h"
#include "scene/Entity3D.h"

// The main menu's full-window backdrop: the warp shader floods the colour
// being left with the colour being moved to while its magnitude sweeps from
// -1 to 4. It clears the scene's render target itself, so it belongs first
// among the 3D roots.
class WarpBackground : public Entity3D {
public:
    WarpBackground();
    ~WarpBackground() override;

    void Update(float dt) override;
    // Draws the same in every pass.
    void Draw(char pass, Entity* exclude = nullptr) override;

    // Starts a transition to colour; a running one is interrupted and its
    // target becomes the colour being left.
    void SetColor(float duration, const Color& colour);

    float magnitude = 0.0f;
    Color colorA{1.0f, 0.25f, 0.25f, 1.0f};
    Color colorB{48.0f / 255.0f, 167.0f / 255.0f, 45.0f / 255.0f, 1.0f};
    float duration = 0.0f;
    float elapsed = 0.0f;
};
