#pragma once
#include "scene/Entity3D.h"

// The breathing rings along a factory's horizon: the "horizon_ring" band
// drawn several times a frame with "Breathe_Ring", a stack of rings each
// half as tall and half as opaque as the one before, each a step further
// along -y. In its screen mode (ortho) it has a camera of its own and keeps
// a fixed place low on the screen, sized by the window's width; otherwise
// the scene's camera sees it at its own place.
//
// Its matrix is its own: the ring's scale comes after its rotation, and a
// parent's matrix is multiplied on the right. Each build of the matrix
// makes the ring being drawn and steps to the next one.
class HorizonRing : public Entity3D {
public:
    // A base scale at or below 0 (or no number) gives rings of no height:
    // the ring draws nothing, which is said once.
    HorizonRing(float baseScale, bool orthographic);
    ~HorizonRing() override;

    // Places and sizes the stack from the window and the frame time; it
    // keeps nothing from one frame to the next (and updates no children).
    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    // The matrix of the ring being drawn, then the step to the next.
    void UpdateMatrix() override;
    void WriteJSON(JsonWriter& writer) override;

    // The first ring of the stack from the last update's values.
    void StartStack();
    // Whether the stack has a ring to draw next: its scale is still at least
    // one over the ring height, and far fewer than kMaxRings were drawn.
    bool HasNextRing() const;

    float GetBaseScale() const { return baseScale; }
    bool IsOrthographic() const { return ortho; }

    // Bounds the stack of a window thousands of pixels wide or a huge base
    // scale; 1280 pixels at base scale 1 make 7.
    static constexpr int kMaxRings = 32;

    bool ortho;
    float ringHeight = 0.0f;  // h
    float gap = 0.0f;         // g
    float offset = 0.0f;      // d: 16 x the last frame time
    float ringScale = 1.0f;   // s: the y scale of the ring being drawn
    float ringY = 0.0f;       // the y of the ring being drawn
    float baseScale;
    int ringsMade = 0;        // rings of the stack built so far
};
