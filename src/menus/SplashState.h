#pragma once
#include <string>

#include "ui/State.h"
#include "app/TweenOwner.h"
#include "render/Color.h"

class Callback;
class Entity2D;
class LowPolyWater;
class ParticleEmitter;
class PointLight;
class SceneManager;

// The opening of a normal start: the publisher's logo on white, then the
// maker's logo over a blue backdrop and a rippling sea, then the main menu.
// It reads no input and cannot be skipped. Owns its scene (and through it
// every sprite, light, emitter and the water) and its three callbacks.
class SplashState : public State {
public:
    SplashState();
    ~SplashState() override;

    void Update(float dt) override;
    void Draw() override;

    SceneManager* GetScene() const { return scene; }
    const Color& GetClearColor() const { return clearColor; }
    Entity2D* GetFader() const { return fader; }
    Entity2D* GetPublisherLogo() const { return publisherLogo; }
    Entity2D* GetContainer() const { return container; }
    Entity2D* GetBurst() const { return burst; }
    LowPolyWater* GetWater() const { return water; }
    PointLight* GetPointLight() const { return pointLight; }
    ParticleEmitter* GetLogoEmitter() const { return logoEmitter; }

private:
    // The timeline's steps. Each hands its successor to the callback field
    // it does not run from, so no step deletes the holder running it.
    void ShowPublisherLogo();
    void FadeOutPublisherLogo();
    void RevealLogo();
    void HideLogo();
    void HandOver();
    void Replace(Callback*& field, Callback* next);
    Entity2D* AddSprite(const std::string& texture, Entity2D* parent);

    Color clearColor{1.0f, 1.0f, 1.0f, 1.0f};
    SceneManager* scene = nullptr;  // owned
    LowPolyWater* water = nullptr;
    Callback* stepCallback = nullptr;   // owned
    Callback* burstCallback = nullptr;  // owned
    Callback* endCallback = nullptr;    // owned
    Entity2D* container = nullptr;
    Entity2D* fader = nullptr;
    Entity2D* background = nullptr;
    Entity2D* leftPanel = nullptr;
    Entity2D* rightPanel = nullptr;
    Entity2D* title = nullptr;
    Entity2D* clouds = nullptr;
    Entity2D* mountains = nullptr;
    Entity2D* trees = nullptr;
    Entity2D* burst = nullptr;
    PointLight* pointLight = nullptr;
    ParticleEmitter* logoEmitter = nullptr;
    Entity2D* publisherLogo = nullptr;
    float startDelay = 1.0f;
    float stepDelay = 4.0f;
    // Last: cancels every tween of the timeline before anything they write
    // goes.
    TweenOwner tweens;
};
