#pragma once
#include <GL/glew.h>

#include <glm/vec2.hpp>

#include "render/Framebuffer.h"
#include "scene/Entity2D.h"

class Callback;

// The pointer of the play states while a game controller is in use: a
// hexagonal ring drawn into a texture of its own and shown through the
// wavering "Displace" shader. Each update it follows the left stick (or,
// while CURSOR_STICK is held, moves by it; or stays near an anchor), may be
// drawn toward bright pixels of the scene's half-size copy, takes its look
// from the cursor hint that objects under it set, and publishes its position
// for picking. With the keyboard and mouse in use it hides itself.
//
// Positions are pixels from the window centre, y down. Owns its ring
// framebuffer, its two pixel-pack buffers and its two callbacks.
class GamepadCursor : public Entity2D {
public:
    enum CursorState : int { IDLE = 0, HOVER = 1, HIDDEN = 2, BLOCKED = 3 };

    static constexpr int kRingSize = 120;

    GamepadCursor();
    ~GamepadCursor() override;

    void Update(float dt) override;
    void SetShaderUniforms(Shader* shader) override;

    // Grow in, or shrink away, with the Back curve; duration 0 acts at once.
    // A request while a tween runs is ignored, except an instant hide.
    void Show(float delay, float duration);
    void Hide(float delay, float duration);
    void StartTween(float duration, float target);
    void OnTweenDone(bool stillTweening);

    // The anchor taken from the stick as it is held now and where the cursor
    // stands: anchored, the cursor then stays where it is until the stick
    // moves, and moves about there by a fifth of its reach.
    void AnchorWhereItStands(const glm::vec2& stick);

    void ApplyStickMotion();
    void ApplyPixelAssist();
    void UpdateAppearance();
    // Draws the ring into its framebuffer, only when its shape changed.
    void RedrawRing();

    CursorState GetState() const { return state; }
    bool IsTweening() const { return tweening; }
    float GetRingRadius() const { return ringRadius; }
    float GetRingThickness() const { return ringThickness; }
    glm::vec2 GetNudge() const { return nudge; }
    // How many times the ring was drawn since construction.
    long GetRedrawCount() const { return redrawCount; }
    Framebuffer& GetRingFramebuffer() { return ring; }

    // Set directly by the play states.
    bool frozen = false;          // the stick does not move the cursor
    bool anchored = false;        // the cursor stays near the anchor
    bool forcedVisible = false;   // shown in keyboard-and-mouse mode too
    bool forcedHidden = false;    // never shown; wins over forcedVisible
    glm::vec2 anchor{0.0f};       // fraction of the reach, -1..1
    glm::vec2 range{0.85f, 0.85f};  // fraction of the half window it can reach
    // The stick's direction in 1280 x 720 reference pixels.
    glm::vec2 aimOffset{0.0f};

private:
    CursorState state = IDLE;
    CursorState lastState = IDLE;
    Framebuffer ring;
    float ringRadius = 24.0f;
    float ringThickness = 3.0f;
    float drawnRadius = 0.0f;
    float drawnThickness = 0.0f;
    float sampleRadius = 12.0f;  // half-size pixels
    glm::vec2 nudge{0.0f};
    float assistStrength = 1.25f;
    bool readToggle = false;
    GLuint packBuffers[2] = {0, 0};
    // Bytes each buffer last received: what a map may take from it.
    long packBytes[2] = {0, 0};
    Callback* tweenCallback = nullptr;    // owned
    Callback* delayedCallback = nullptr;  // owned
    bool tweening = false;
    float hoverAlpha = 1.0f;
    float easing = 0.1f;
    float follow = 0.075f;
    glm::vec2 shaderTime{0.0f};
    long redrawCount = 0;
};
