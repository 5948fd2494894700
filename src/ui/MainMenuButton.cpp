/*
 * Draws and animates a round button from a fill, a frame and an optional icon and label. Its scale
 * has two writers: tweens while scaleLocked is set, and otherwise Update, which derives it from
 * the window width each frame. The constructor builds the parts and then starts the intro, whose
 * callback releases the lock. The hover handlers set alphas and the button state, and Update reads
 * that state to pulse the frame.
 */
#include "ui/MainMenuButton.h"

#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputState.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "ui/UILabel.h"

namespace {

float WidthFactor() { return static_cast<float>(WindowWidth) / 1280.0f; }

// A child sprite of the named texture turning about its centre.
Entity2D* MakeCentredSprite(const std::string& textureName) {
    auto* sprite = new Entity2D();
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(textureName, true);
    sprite->material.diffuseTexture = texture;
    if (texture) sprite->SetOrigin(texture->width / 2.0f, texture->height / 2.0f);
    return sprite;
}

}  // namespace

MainMenuButton::MainMenuButton(float scale, const std::string& text) {
    hitScale = scale;
    // At a window width of 1920 a scale of 0.5 gives 1.5 * 0.5 = 0.75. PlayIntro grows the button
    // to these values, so they must be set before it is called.
    targetScaleX = targetScaleY = WidthFactor() * scale;
    hitRadius = kHitRadius;
    // Named with its class because a virtual call made in a constructor would not reach an
    // override in a derived class anyway.
    MainMenuButton::BuildSprites();
    if (!text.empty()) {
        label = new UILabel(text, "PoetsenOne", 36, Color(1, 1, 1, 1), false, -1);
        if (Texture2D* t = label->GetTextTexture()) label->SetOrigin(t->width / 2.0f, t->height / 2.0f);
        // The label stays invisible until OnHover shows it.
        label->material.alpha = 0.0f;
        label->SetShadow(true);
        // Drawn and updated with the button but placed in window terms by
        // Update, so no parent transform may apply.
        AddChild(label);
        label->SetParent(nullptr);
    }
    detritus = new ParticleEmitter("buttonDetritus");
    detritus->drawFirst = false;
    detritus->SetPosition(0.0f, 0.0f, 100.0f);
    MainMenuButton::PlayIntro();
}

MainMenuButton::~MainMenuButton() {
    // The tweens hold the addresses of these fields, so they must be removed before the button's
    // memory goes.
    Tween::RemoveTweensOf(&scale.x);
    Tween::RemoveTweensOf(&scale.y);
    if (frameSprite) Tween::RemoveTweensOf(&frameSprite->rotation);
    delete introCallback;  // its tweens go with it
    introCallback = nullptr;
    if (!emitterInScene) delete detritus;
    detritus = nullptr;
}

void MainMenuButton::BuildSprites() {
    fillSprite = MakeCentredSprite("mainmenubutton_fill");
    fillSprite->material.blendMode = 2;
    AddChild(fillSprite);
    frameSprite = MakeCentredSprite("mainmenubutton_frame");
    frameSprite->material.blendMode = 2;
    AddChild(frameSprite);
    // These are the idle alphas; OnUnhover restores the same two values, so change them together.
    fillSprite->material.alpha = 0.0f;
    frameSprite->material.alpha = 0.3f;
}

void MainMenuButton::SetIcon(const std::string& textureName) {
    if (iconSprite) {
        // The old icon is still a child here, so it is marked for removal and deletion rather than
        // deleted on the spot.
        iconSprite->SetDeleteOnRemoval(true);
        iconSprite->MarkForRemoval();
    }
    iconSprite = MakeCentredSprite(textureName);
    AddChild(iconSprite);
    iconSprite->SetPosition(0.0f, 0.0f);
}

// Grows the button from nothing to its target scale in half a second. The lock comes first,
// because an unlocked Update would write the full scale over the tween. Deleting the earlier
// callback also ends the tweens of an intro still running.
void MainMenuButton::PlayIntro() {
    scaleLocked = true;
    delete introCallback;
    introCallback = new Callback([this] { SetScaleLocked(false); });
    scale = glm::vec2(0.0f);
    Tween::To({{&scale.x, targetScaleX}, {&scale.y, targetScaleY}}, 1, 1, 0.0f, introCallback,
              Tweener::GetInstance(), 0.5f, &tweenOwner);
}

void MainMenuButton::Collapse() {
    UIButton::Collapse();
    Tween::RemoveTweensOf(&scale.x);
    Tween::RemoveTweensOf(&scale.y);
    // No callback releases this lock, so the button stays at zero scale after shrinking until
    // PlayIntro or SetScaleLocked(false) is called.
    scaleLocked = true;
    Tween::To({{&scale.x, 0.0f}, {&scale.y, 0.0f}}, 10, 1, 0.0f, nullptr, Tweener::GetInstance(), 0.25f,
              &tweenOwner);
}

void MainMenuButton::Update(float dt) {
    UIButton::Update(dt);
    const float factor = WidthFactor();
    if (!scaleLocked) {
        // Worked out again each frame, so an unlocked button follows a change of the window width.
        targetScaleX = targetScaleY = factor * hitScale;
        scale = glm::vec2(targetScaleX, targetScaleY);
    }
    // The label sits 64 pixels below the centre at a width of 1280, and 96 at 1920.
    if (label) label->SetPosition(position.x, position.y + factor * 64.0f);
    // The emitter lives in the 3D pass, whose orthographic x runs the other way.
    if (detritus) detritus->SetPosition(-position.x, position.y, 100.0f);
    if (iconSprite) iconSprite->material.alpha = enabled ? 1.0f : 0.125f;
    float f = 1.0f;
    if (buttonState == HOVERED) {
        hoverTime += dt;
        // The absolute value keeps the factor between 1 and 1.05, so the frame only swells and
        // never shrinks below its own size. Unhovering does not reset hoverTime, so the next hover
        // picks the pulse up where it stopped.
        f = 1.0f + std::fabs(0.05f * std::sin(hoverTime));
    }
    if (frameSprite) frameSprite->scale = glm::vec2(f, f);
}

void MainMenuButton::OnHover() {
    // In input mode 0 the state is not touched here; the sound, the particles and the brighter
    // alphas still follow.
    if (InputState::GetInstance()->inputMode != 0) buttonState = HOVERED;
    AudioManager::PlaySound("ui/button_hover", 0, 1.0f, 0.0f);
    if (detritus) detritus->Burst(false);
    fillSprite->material.alpha = 0.3f;
    frameSprite->material.alpha = 1.0f;
    if (label) label->material.alpha = 1.0f;
}

void MainMenuButton::OnUnhover() {
    if (InputState::GetInstance()->inputMode != 0) buttonState = IDLE;
    fillSprite->material.alpha = 0.0f;
    frameSprite->material.alpha = 0.3f;
    if (label) label->material.alpha = 0.0f;
}

void MainMenuButton::OnPress() {
    // The callback may delete this button: nothing of it is used afterwards.
    UIButton::OnPress();
    AudioManager::PlaySound("ui/button_select", 0, 1.0f, 0.0f);
}

void MainMenuButton::OnAddedToScene(SceneManager* newScene) {
    UIButton::OnAddedToScene(newScene);
    // The emitter is handed over once only. A button added again must not give the scene the same
    // emitter twice.
    if (!newScene || !detritus || emitterInScene) return;
    newScene->AddParticleEmitter(detritus);
    emitterInScene = true;
}
