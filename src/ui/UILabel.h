#pragma once
#include <string>

#include "render/Color.h"
#include "scene/Entity2D.h"

class Callback;
class Texture2D;

// A line or block of text rendered into a texture, with an optional drop
// shadow (a child) and an optional click callback. Owns its text texture,
// the shadow's texture and the click callback. The texture is rebuilt only
// when the text changes.
class UILabel : public Entity2D {
public:
    // wrapWidth below 1: one unwrapped line.
    UILabel(const std::string& text, const std::string& font, int size, Color colour, bool centred, int wrapWidth);
    ~UILabel() override;

    void Update(float dt) override;
    // The shadow keeps the label's origin.
    void SetOrigin(float x, float y) override;

    void RenderText();
    void SetText(const std::string& newText);
    void SetShadow(bool on);
    // The unscaled texture rectangle, edges excluded; false without texture.
    bool IsMouseOver() const;
    // Takes ownership; a callback set earlier is deleted.
    void SetOnClick(Callback* callback);

    const std::string& GetText() const { return text; }
    Texture2D* GetTextTexture() const { return textTexture; }
    Entity2D* GetShadow() const { return shadow; }

    // Texts rendered by every label of the program so far (shadows not
    // counted): what a frame that changed no text must leave as it was.
    static long RenderCount() { return renderCount; }

    std::string text;
    int size;
    Color colour;
    std::string font;
    bool centred;
    int wrapWidth;
    bool clickable = false;
    bool shadowOn = false;
    float shadowDistance = 4.0f;
    float shadowAlpha = 0.75f;
    float shadowAngle = 0.785f;  // radians: down and to the right

private:
    void DropShadow();

    Entity2D* shadow = nullptr;         // child; its texture owned here
    Texture2D* textTexture = nullptr;   // owned; also the material's texture
    Callback* onClick = nullptr;        // owned
    static long renderCount;
};
