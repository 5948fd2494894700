/*
 * Turns a string into a texture the size of its text and shows it through the entity's material.
 * Construction, SetText and direct calls meet in RenderText, which swaps the texture, rebuilds the
 * shadow and recentres the origin. Update then fades the shadow with the label and handles
 * hovering and clicks.
 */
#include "ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "render/Texture2D.h"

long UILabel::renderCount = 0;

UILabel::UILabel(const std::string& text, const std::string& font, int size, Color colour, bool centred,
                 int wrapWidth)
    : text(text), size(size), colour(colour), font(font), centred(centred), wrapWidth(wrapWidth) {
    RenderText();
}

UILabel::~UILabel() {
    delete onClick;
    onClick = nullptr;
    material.diffuseTexture = nullptr;
    delete textTexture;
    textTexture = nullptr;
    DropShadow();
}

void UILabel::RenderText() {
    // Nothing may keep pointing at the old texture once it is gone: not the
    // material, not a shadow made from the same text.
    material.diffuseTexture = nullptr;
    delete textTexture;
    // A centred label centres each of its lines too, not only the block.
    textTexture = Texture2D::FromText(size, colour, wrapWidth, text, font, centred);
    // Counts the attempt before its result is checked, so a failed render counts too.
    ++renderCount;
    if (!textTexture) {
        DropShadow();
        DebugLog("Unable to render UILabel texture for text: \"" + text + "\"");
        return;
    }
    material.diffuseTexture = textTexture;
    // SetShadow(true) does nothing while a shadow exists, so the old one is dropped first to get
    // one with the new text.
    if (shadowOn) {
        SetShadow(false);
        SetShadow(true);
    }
    if (centred) SetOrigin(textTexture->width / 2.0f, textTexture->height / 2.0f);
}

// Equal text costs no render. The other public fields, such as size or colour, take effect only
// when RenderText runs.
void UILabel::SetText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    RenderText();
}

// The pointer leaves the children list before the shadow is deleted, or the list would keep a
// dangling entry. shadowOn is untouched, so RenderText can bring the shadow back.
void UILabel::DropShadow() {
    if (!shadow) return;
    children.erase(std::remove(children.begin(), children.end(), static_cast<Entity*>(shadow)), children.end());
    Texture2D* shadowTexture = shadow->material.diffuseTexture;
    shadow->material.diffuseTexture = nullptr;
    delete shadowTexture;
    delete shadow;
    shadow = nullptr;
}

void UILabel::SetShadow(bool on) {
    shadowOn = on;
    if (!on) {
        DropShadow();
        return;
    }
    // A label that shows nothing casts nothing; the flag brings the shadow
    // back with the next text that renders.
    if (shadow || !textTexture) return;
    shadow = new Entity2D();
    shadow->material.diffuseTexture = Texture2D::FromText(size, Color(0, 0, 0, 1), wrapWidth, text, font, centred);
    shadow->SetOrigin(origin.x, origin.y);
    // The inverse of the label's scale at this moment: 2 gives 0.5, and 0 gives 0 instead of a
    // division by zero. Later changes of scale, distance or angle need a rebuilt shadow.
    shadow->scale = glm::vec2(scale.x != 0.0f ? 1.0f / scale.x : 0.0f, scale.y != 0.0f ? 1.0f / scale.y : 0.0f);
    AddChild(shadow);
    shadow->SetPosition(shadowDistance * std::cos(shadowAngle), shadowDistance * std::sin(shadowAngle));
}

void UILabel::SetOrigin(float x, float y) {
    Entity2D::SetOrigin(x, y);
    if (shadow) shadow->SetOrigin(x, y);
}

// Setting the same callback again must return early, or the one being kept would be deleted.
void UILabel::SetOnClick(Callback* callback) {
    if (callback == onClick) return;
    delete onClick;
    onClick = callback;
}

bool UILabel::IsMouseOver() const {
    if (!textTexture) return false;
    const glm::vec2 mouse = InputState::GetInstance()->mousePosition;
    const float left = WindowWidth / 2.0f + position.x - origin.x;
    const float top = WindowHeight / 2.0f + position.y - origin.y;
    return left < mouse.x && mouse.x < left + textTexture->width && top < mouse.y &&
           mouse.y < top + textTexture->height;
}

void UILabel::Update(float dt) {
    Entity2D::Update(dt);
    if (shadow) shadow->material.alpha = shadowAlpha * material.alpha;
    if (!visible || !clickable || !IsMouseOver()) return;
    CursorRequest = CURSOR_HAND;
    // The callback runs last, so Update touches no member after it returns.
    if (InputState::GetInstance()->IsMouseLeftPressed() && onClick) onClick->Run();
}
