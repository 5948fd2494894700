#pragma once
#include <string>

#include "ui/UIButton.h"

class Callback;
class ParticleEmitter;
class UILabel;

// The round animated button of the menus and dialogs: a fill disc, a frame
// ring, an optional icon and an optional label under it. Hovering brightens
// it, plays a sound and throws a burst of "buttonDetritus" particles. Its
// drawn size follows the window width against 1280 pixels; its hit circle
// does not.
//
// Owns its sprites and label (children) and its callbacks. The particle
// emitter belongs to the scene from the moment the button joins one; until
// then the button deletes it.
class MainMenuButton : public UIButton {
public:
    static constexpr float kHitRadius = 197.0f;

    MainMenuButton(float scale, const std::string& text);
    ~MainMenuButton() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void Collapse() override;
    void BuildSprites() override;
    void PlayIntro() override;
    void OnPress() override;
    void OnHover() override;
    void OnUnhover() override;

    void SetIcon(const std::string& textureName);
    void SetScaleLocked(bool locked) { scaleLocked = locked; }

    float GetBaseScale() const { return hitScale; }
    UILabel* GetLabel() const { return label; }
    ParticleEmitter* GetEmitter() const { return detritus; }

    Entity2D* frameSprite = nullptr;  // child
    Entity2D* fillSprite = nullptr;   // child
    Entity2D* iconSprite = nullptr;   // child
    UILabel* label = nullptr;         // child without a parent link: placed by Update
    ParticleEmitter* detritus = nullptr;
    Callback* introCallback = nullptr;  // owned
    float hoverTime = 0.0f;
    bool scaleLocked = false;
    float targetScaleX;
    float targetScaleY;

private:
    bool emitterInScene = false;
};
