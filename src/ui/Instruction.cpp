/*
 * Shows a control prompt from a text sprite and an icon sprite that share one alpha value,
 * promptAlpha. The constructor picks the sprites by kind and forces a first refresh of both; after
 * that Update copies promptAlpha into them each frame, but changes textures only on a frame where
 * the input mode changed. Show and Hide set a passing state and start a tween on promptAlpha, and
 * the tween's callback sets the final state. A fade is therefore visible only while Update keeps
 * being called.
 */
#include "ui/Instruction.h"

#include <algorithm>
#include <cmath>

#include "app/Callback.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"

namespace {

constexpr const char* kFont = "PoetsenOne";
constexpr const char* kControllerSuffix = "_xbone";

bool ControllerMode() { return InputState::GetInstance()->inputMode == 2; }

}  // namespace

Instruction::Instruction(int kind) : kind(kind) {
    overlay = true;
    drawable = false;
    std::string textKey;
    int textSize = 30;
    switch (kind) {
    case 0:
        iconBaseName = "back_icon";
        textKey = "MAPBACK_INSTRUCTION";
        textSize = 36;
        break;
    case 8:
        iconBaseName = "fps_move_icon";
        textKey = "FPS_MOVE";
        break;
    case 9:
        iconBaseName = "fps_look_icon";
        textKey = "FPS_LOOK";
        break;
    default:
        break;
    }
    // Kind 4 gets its sprite here without a texture, as it has no textKey; RefreshText(true) below
    // makes its first one. Other kinds not listed get neither text nor icon, and the refresh
    // methods then return at once.
    if (kind == 0 || kind == 4 || kind == 8 || kind == 9) {
        text = new Entity2D();
        text->SetPosition(0.0f, 0.0f);
        AddChild(text);
    }
    if (!textKey.empty()) {
        Texture2D* texture = Texture2D::FromText(textSize, Color(1, 1, 1, 1), -1, GetLocalString(textKey), kFont);
        text->material.diffuseTexture = texture;
        if (!texture) {
            ReportMissing("text \"" + textKey + "\"");
        } else if (kind == 0) {
            // Hangs below the prompt's position.
            text->SetOrigin(texture->width / 2.0f, 0.0f);
        } else {
            text->SetOrigin(texture->width / 2.0f, texture->height / 2.0f);
        }
    }
    if (!iconBaseName.empty()) {
        icon = new Entity2D();
        // For kinds 8 and 9 this x is only a start value: RefreshIcon(true) places the icon again
        // once its texture can be measured.
        const float x = kind == 8 ? -45.0f : (kind == 9 ? 45.0f : 0.0f);
        icon->SetPosition(x, kind == 0 ? 0.0f : 13.0f);
        icon->scale = glm::vec2(0.85f, 0.85f);
        AddChild(icon);
    }
    // Forced, since the input mode need not have changed in this frame. It comes after the text is
    // made because SideIconDistance measures the text texture.
    RefreshIcon(true);
    RefreshText(true);
    state = EnumDefinitions::INSTRUCTION_CLOSED;
    promptAlpha = 0.0f;
}

Instruction::~Instruction() {
    if (text) {
        Texture2D* texture = text->material.diffuseTexture;
        // Cleared before the delete so that the sprite, which is still a child, does not keep a
        // pointer to a freed texture.
        text->material.diffuseTexture = nullptr;
        delete texture;
    }
    // The tweens write to promptAlpha through its address, so they must end before this object
    // does.
    Tween::RemoveTweensOf(&promptAlpha);
    delete fadeCallback;  // its tweens go with it
    fadeCallback = nullptr;
}

void Instruction::Update(float dt) {
    Entity2D::Update(dt);
    RefreshIcon(false);
    RefreshText(false);
}

void Instruction::ReportMissing(const std::string& what) {
    // Text and icon share this flag, so after the first report a later one about the other part
    // stays silent too.
    if (missingReported) return;
    missingReported = true;
    Log::Write("Instruction of kind " + std::to_string(kind) + " cannot show its " + what + ".");
}

void Instruction::RefreshIcon(bool force) {
    if (!icon || iconBaseName.empty()) return;
    icon->material.alpha = promptAlpha;
    if (!force && !InputState::GetInstance()->modeChanged) return;
    const bool controller = ControllerMode();
    // In input mode 2 "back_icon" becomes "back_icon_xbone".
    const std::string textureName = controller ? iconBaseName + kControllerSuffix : iconBaseName;
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(textureName, true);
    icon->material.diffuseTexture = texture;
    // The origin is on the picture's lower edge, so the icon stands on its position instead of
    // being centred on it.
    if (texture)
        icon->SetOrigin(texture->width / 2.0f, static_cast<float>(texture->height));
    else
        ReportMissing("icon \"" + textureName + "\"");
    // A controller icon goes above the middle of the text; otherwise kind 8 stands to the left and
    // kind 9 to the right. This must follow the texture change, because SideIconDistance measures
    // the new picture.
    if (kind == 8 || kind == 9) {
        if (controller)
            icon->SetPosition(0.0f, -32.0f);
        else
            icon->SetPosition(kind == 8 ? -SideIconDistance() : SideIconDistance(), 13.0f);
    }
}

// Takes the part that reaches furthest from the middle and skips parts without a texture; with
// none the result is 0. A text 60 wide reaches 30 at scale 1, and a side icon 64 wide at scale
// 0.85 standing at 65.2 reaches 65.2 + 27.2 = 92.4, so 92.4 is returned for both sides.
float Instruction::GetHalfWidth() const {
    float half = 0.0f;
    for (const Entity2D* part : {text, icon}) {
        if (!part || !part->material.diffuseTexture) continue;
        const float middle = part == icon && (kind == 8 || kind == 9) ? std::fabs(part->position.x) : 0.0f;
        half = std::max(half, middle + part->material.diffuseTexture->width * part->scale.x / 2.0f);
    }
    return half;
}

// The side icon stands 45 from the middle of the text, or further out where
// the text is wider than that leaves room for: it must never cover a letter
// (at 45 it covered the "M" of "Move" and the middle of "Look around").
float Instruction::SideIconDistance() const {
    const float nominal = 45.0f;
    const float gap = 8.0f;
    const Texture2D* words = text ? text->material.diffuseTexture : nullptr;
    const Texture2D* picture = icon ? icon->material.diffuseTexture : nullptr;
    if (!words || !picture) return nominal;
    // With words 60 wide and a picture 64 wide at scale 0.85 this is 30 + 8 + 27.2 = 65.2, which
    // beats 45. With words 10 wide it is 40.2, and 45 stays.
    const float clear = words->width / 2.0f + gap + picture->width * icon->scale.x / 2.0f;
    return std::max(nominal, clear);
}

void Instruction::RefreshText(bool force) {
    if (!text) return;
    text->material.alpha = promptAlpha;
    if (!force && !InputState::GetInstance()->modeChanged) return;
    // Only kind 4 words its text by input mode; the other kinds keep the texture the constructor
    // made.
    if (kind != 4) return;
    const char* key = ControllerMode() ? "PRESS_TO_START" : "CLICK_TO_START";
    Texture2D* old = text->material.diffuseTexture;
    text->material.diffuseTexture = nullptr;
    delete old;
    Texture2D* texture = Texture2D::FromText(32, Color(0, 0, 0, 1), -1, GetLocalString(key), kFont);
    text->material.diffuseTexture = texture;
    if (texture)
        text->SetOrigin(texture->width / 2.0f, texture->height / 2.0f);
    else
        ReportMissing(std::string("text \"") + key + "\"");
    if (!text->parent) AddChild(text);
}

void Instruction::Show() {
    // A repeated call while opening or open changes nothing, so it may be made every frame without
    // restarting the fade.
    if (state == EnumDefinitions::INSTRUCTION_OPENING || state == EnumDefinitions::INSTRUCTION_OPENED) return;
    state = EnumDefinitions::INSTRUCTION_OPENING;
    // Stops a hide still running; the new fade starts where it left off.
    delete fadeCallback;
    fadeCallback = new Callback([this] { SetState(EnumDefinitions::INSTRUCTION_OPENED); });
    Tween::To({{&promptAlpha, 1.0f}}, 10, 1, 0.0f, fadeCallback, Tweener::GetInstance(), 1.0f, &tweenOwner);
}

void Instruction::Hide() {
    if (state == EnumDefinitions::INSTRUCTION_CLOSING || state == EnumDefinitions::INSTRUCTION_CLOSED) return;
    state = EnumDefinitions::INSTRUCTION_CLOSING;
    // Ends a fade-in still running, which would otherwise keep pulling the alpha up to 1 and then
    // set the state to opened.
    delete fadeCallback;
    fadeCallback = new Callback([this] { SetState(EnumDefinitions::INSTRUCTION_CLOSED); });
    Tween::To({{&promptAlpha, 0.0f}}, 10, 1, 0.0f, fadeCallback, Tweener::GetInstance(), 0.5f, &tweenOwner);
}
