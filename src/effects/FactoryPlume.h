#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "effects/Billboard.h"

class Framebuffer;
class Texture2D;

// The smoke over a factory's exterior: a billboard whose picture is its own
// 320 x 256 render target, repainted before every draw with a white stepped
// funnel. Three points climb each slanted side of the funnel, 0.15 of the
// side a second, so the steps seem to rise; the pattern repeats every 2.2
// seconds. "startOffset" sets where in that cycle a plume begins.
class FactoryPlume : public Billboard {
public:
    static constexpr int kCanvasWidth = 320;
    static constexpr int kCanvasHeight = 256;
    static constexpr int kPointCount = 12;
    // Where the funnel's first point sits on the canvas.
    static constexpr float kCanvasOffsetX = 146.0f;
    static constexpr float kCanvasOffsetY = 200.0f;
    // The clock's span in which each climbing point reaches the next one.
    static constexpr float kStepPeriod = 0.33f;

    FactoryPlume();
    ~FactoryPlume() override;

    void Update(float dt) override;
    // Repaints the canvas, then draws the quad: in either pass, even one the
    // quad then sits out.
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    // Stands the quad on the middle of its bottom edge.
    void TurnToCamera() override;

    // The twelve points from the clock, in canvas pixels before the offset.
    void UpdatePoints();
    void RenderToTexture();
    void CreateFramebuffer();
    // Both the clock and the offset written back.
    void SetStartOffset(float offset);

    const std::vector<glm::vec2>& Points() const { return points; }
    Framebuffer* GetRenderTarget() const { return renderTarget; }
    Texture2D* GetColorTexture() const { return colorTexture; }

    float time = 0.0f;
    float startOffset = 0.0f;
    float dotRadius = 16.0f;
    float width = 0.45f;
    float flareX = 0.45f * 256.0f;
    float flareY = 0.45f * 384.0f;

private:
    Texture2D* colorTexture = nullptr;    // the render target's
    Framebuffer* renderTarget = nullptr;  // owned
    bool targetFailed = false;
    std::vector<glm::vec2> points;
};
