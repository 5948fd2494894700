#pragma once
#include "scene/Entity3D.h"

class Framebuffer;
class Texture2D;

// A wall banner: a frame round a 53 x 12 screen whose picture is the
// banner's own 226 x 48 render target, repainted on every colour pass with
// one of four animated pages (turning triangles, rings, hanging bars, a
// sliding grid), three seconds each. Switched on it flashes and shows its
// pages; switched off the pages stop showing, a few grey blocks flicker and
// the brightness eases out. A room controller switches it.
class BannerDisplay : public Entity3D {
public:
    static constexpr int kCanvasWidth = 226;
    static constexpr int kCanvasHeight = 48;
    static constexpr float kScreenHalfWidth = 26.5f;
    static constexpr float kScreenHalfHeight = 6.0f;

    BannerDisplay();
    // Its render target, then its two parts.
    ~BannerDisplay() override;

    void Update(float dt) override;
    // The colour pass repaints the canvas first; the picking pass does not.
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;

    // On from off flashes (a fade of 2 easing back to 1); on while on
    // changes nothing; off lets the fade ease out.
    void SetOn(bool value);
    void CreateScreen();
    void CreateFramebuffer();
    void RenderToTexture();

    Framebuffer* GetRenderTarget() const { return renderTarget; }
    Texture2D* GetCanvasTexture() const { return canvasTexture; }

    bool on = true;
    float fade = 1.0f;
    float scroll = 0.0f;
    int canvasWidth = kCanvasWidth;
    int canvasHeight = kCanvasHeight;
    int pageIndex = 0;
    float pageTimer = 3.0f;
    float pageDuration = 3.0f;
    int pageCount = 4;
    float wave = 0.0f;
    float clock = 0.0f;
    Entity3D* frame = nullptr;   // a child
    Entity3D* screen = nullptr;  // a child

private:
    void DrawTriangles(float grey);
    void DrawRings(float grey);
    void DrawBars(float grey);
    void DrawGrid(float grey);

    Framebuffer* renderTarget = nullptr;  // owned
    Texture2D* canvasTexture = nullptr;   // the render target's
    bool targetFailed = false;
};
