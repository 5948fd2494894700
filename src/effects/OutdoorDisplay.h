#pragma once
#include "scene/Entity3D.h"

class Framebuffer;

// A signal screen in its frame: while on, its screen shows a 4 x 4 grid of
// cells on white, each black or white afresh on every colour pass, so it
// flickers; while off, black. The screen's picture is the display's own
// 32 x 32 render target, made on the first colour pass. A room switch
// writes on. Owns the render target and its two parts (children).
class OutdoorDisplay : public Entity3D {
public:
    static constexpr int kCanvasSize = 32;

    OutdoorDisplay();
    ~OutdoorDisplay() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;

    void RenderToTexture();
    void CreateFramebuffer();
    Framebuffer* GetRenderTarget() const { return renderTarget; }

    bool on = true;
    Entity3D* frame = nullptr;   // a child
    Entity3D* screen = nullptr;  // a child

private:
    Framebuffer* renderTarget = nullptr;  // owned
};
