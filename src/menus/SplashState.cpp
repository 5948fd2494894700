/*
 * Plays a timed logo sequence on a scene of its own. The constructor builds the objects up front
 * behind an opaque black fader; Update counts down the first second, and from then on each step
 * but the last starts its tweens and books its successor as a delayed call held in stepCallback or
 * endCallback. The tweens write straight into fields of scene objects, so they have to be
 * cancelled before the scene is deleted. With the default delays the main menu follows after about
 * 14.5 s: 1 + 3 + 2.5 + 4 + 4.
 */
#include "menus/SplashState.h"

#include <glm/gtc/constants.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/Log.h"
#include "ui/StateManager.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "nature/LowPolyWater.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "menus/MainMenuState.h"

namespace {

enum { SINE = 1, EXPO = 5, BACK = 10 };
enum { EASE_IN = 0, EASE_OUT = 1 };

// The size of a sprite's texture; (0, 0) for a layer whose texture is
// missing, which is then not drawn.
glm::vec2 TextureSize(const Entity2D* sprite) {
    const Texture2D* texture = sprite->material.diffuseTexture;
    return texture ? glm::vec2(texture->width, texture->height) : glm::vec2(0.0f);
}

}  // namespace

SplashState::SplashState() {
    name = "SplashState";
    scene = new SceneManager();
    scene->Init();
    // Sizes are made for a window 720 high: a height of 1080 gives t = 1.5 and a container scale
    // of 1.125, until RevealLogo sets the full t.
    const float t = WindowHeight / 720.0f;
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);

    burst = AddSprite("brindle_wick_burst", nullptr);
    burst->SetOrigin(TextureSize(burst).x / 2.0f, TextureSize(burst).y / 2.0f);
    burst->scale = glm::vec2(0.0f);
    burst->visible = false;

    container = new Entity2D();
    container->SetPosition(0.0f, 0.0f);
    container->drawable = false;
    container->scale = glm::vec2(0.75f * t);
    container->visible = false;
    scene->AddEntity2D(container);

    background = AddSprite("brindle_wick_bg", container);
    clouds = AddSprite("brindle_wick_clouds", container);
    mountains = AddSprite("brindle_wick_mountains", container);
    trees = AddSprite("brindle_wick_trees", container);
    for (Entity2D* layer : {background, clouds, mountains, trees})
        layer->SetOrigin(TextureSize(layer).x / 2.0f, TextureSize(layer).y);
    leftPanel = AddSprite("brindle_wick_left", container);
    leftPanel->SetOrigin(TextureSize(leftPanel).x / 2.0f, TextureSize(leftPanel).y / 2.0f);
    rightPanel = AddSprite("brindle_wick_right", container);
    rightPanel->SetOrigin(0.0f, TextureSize(rightPanel).y / 2.0f);
    // Clamped: the panel slides its picture in from beyond its edge.
    if (rightPanel->material.diffuseTexture) rightPanel->material.diffuseTexture->repeat = false;
    title = AddSprite("brindle_wick_title", container);
    title->SetOrigin(TextureSize(title).x / 2.0f, TextureSize(title).y / 2.0f);

    publisherLogo = AddSprite("orq_logo", nullptr);
    publisherLogo->SetOrigin(TextureSize(publisherLogo).x / 2.0f, TextureSize(publisherLogo).y / 2.0f);
    publisherLogo->material.alpha = 1.0f;

    // Covers the window with a quarter to spare, centred by an origin of half its size: 1280 by
    // 720 gives 1600 by 900 with origin (800, 450). It starts opaque, so the screen is black until
    // ShowPublisherLogo clears it.
    fader = new Entity2D();
    fader->SetPosition(0.0f, 0.0f);
    fader->SetOrigin(0.625f * W, 0.625f * H);
    fader->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    fader->size = glm::vec2(1.25f * W, 1.25f * H);
    scene->AddEntity2D(fader);

    water = new LowPolyWater(32, 32, 0.0f, 0.1f, 0.0f, 4.0f, -5.0f, 1.0f, 1.0f, 0.0f, 16.0f, 16.0f, 0.0f);
    water->material.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    water->material.specularValue = Color(1.0f, 1.0f, 1.0f, 1.0f);
    water->material.specularIntensity = 32.0f;
    water->SetPosition(0.0f, 0.0f, 0.0f);
    water->SetRotation(-glm::half_pi<float>(), 0.0f, 0.0f);
    water->SetScale(0.75f, 0.75f, 0.75f);
    water->visible = false;
    scene->AddEntity3D(water);

    logoEmitter = new ParticleEmitter("logo");
    scene->AddParticleEmitter(logoEmitter);

    auto* ambient = new AmbientLight(-1);
    ambient->Set(1.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    scene->AddAmbientLight(ambient);
    auto* directional = new DirectionalLight(-1);
    directional->Set(0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
    scene->AddDirectionalLight(directional);
    pointLight = new PointLight(-1);
    pointLight->Set(0.0f, 16.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    scene->AddPointLight(pointLight);

    scene->pickingOn = false;
    scene->dofOn = false;
    scene->displaceOn = false;
    scene->noiseOn = true;
    scene->noiseAlpha = 0.025f;
    scene->sort2DRoots = false;
    Camera3D* camera = scene->GetCamera3D();
    camera->position = camera->targetPosition = glm::vec3(0.0f, 0.0f, -10.0f);
    camera->lookTarget = camera->targetLookTarget = glm::vec3(0.0f);
    camera->springEnabled = false;
    scene->camera2D.followEnabled = false;

    Log::Write("SplashState created.");
}

// A pending delayed call still refers to its callback, so its tweens are removed before the
// callback is deleted. The tweens that write fields are then cancelled while the scene they point
// into still exists.
SplashState::~SplashState() {
    for (Callback** field : {&stepCallback, &burstCallback, &endCallback}) {
        Tweener::GetInstance()->RemoveTweensByCallback(*field);
        delete *field;
        *field = nullptr;
    }
    tweens.CancelAll();
    delete scene;
    scene = nullptr;
}

// The result is not null even when the texture is missing, so callers can set origins and alpha
// without a check; TextureSize then gives them zero.
Entity2D* SplashState::AddSprite(const std::string& textureName, Entity2D* parent) {
    auto* sprite = new Entity2D();
    sprite->SetPosition(0.0f, 0.0f);
    sprite->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(textureName, true);
    if (!sprite->material.diffuseTexture) {
        // Its size, and the origins built on it, are unknown: leave it out.
        Log::Write("Splash texture \"" + textureName + "\" is missing; its layer is left out.");
        sprite->drawable = false;
    }
    if (parent) parent->AddChild(sprite);
    else scene->AddEntity2D(sprite);
    return sprite;
}

// field is a reference, so the member itself is exchanged. The old callback's tweens go first, or
// the engine could later call a deleted object. Pass the field the current step does not run from:
// Update starts the first step, then control goes through stepCallback, endCallback, stepCallback,
// endCallback.
void SplashState::Replace(Callback*& field, Callback* next) {
    Tweener::GetInstance()->RemoveTweensByCallback(field);
    delete field;
    field = next;
}

// The first step, started by Update and not by a callback. Clearing the fader uncovers the white
// at once, while the logo fades in over 1 s.
void SplashState::ShowPublisherLogo() {
    Tweener* engine = Tweener::GetInstance();
    fader->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    clearColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    publisherLogo->material.alpha = 0.0f;
    Tween::To({{&publisherLogo->material.alpha, 1.0f}}, EXPO, EASE_OUT, 0.0f, nullptr, engine, 1.0f, &tweens);
    Replace(stepCallback, new Callback(std::bind(&SplashState::FadeOutPublisherLogo, this)));
    Tween::DelayedCall(engine, 0.75f * stepDelay, stepCallback, &tweens);
}

void SplashState::FadeOutPublisherLogo() {
    Tweener* engine = Tweener::GetInstance();
    fader->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Black builds up from 0.75 s to 1.75 s, so the screen has been fully black for 0.75 s when
    // RevealLogo comes at 2.5 s and swaps backdrop and objects.
    Tween::To({{&fader->material.color.a, 1.0f}}, SINE, EASE_OUT, 0.75f, nullptr, engine, 1.0f, &tweens);
    Replace(endCallback, new Callback(std::bind(&SplashState::RevealLogo, this)));
    Tween::DelayedCall(engine, 2.5f, endCallback, &tweens);
}

// Gives each effect its starting value, then a tween away from it. The tweens longer than
// stepDelay, those of the mountains, the trees and the zoom, still run when HideLogo starts; it
// tweens other fields, so the two do not compete.
void SplashState::RevealLogo() {
    Tweener* engine = Tweener::GetInstance();
    const float t = WindowHeight / 720.0f;
    AudioManager::PlaySound("Logo", 0, 1.0f, 0.0f);
    clearColor = Color(21.0f / 255.0f, 128.0f / 255.0f, 180.0f / 255.0f, 1.0f);
    fader->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    publisherLogo->visible = false;
    water->visible = true;
    burst->visible = true;
    container->visible = true;

    const glm::vec2 left = TextureSize(leftPanel), right = TextureSize(rightPanel);
    rightPanel->SetOrigin(0.0f, right.y / 2.0f);
    leftPanel->SetOrigin(left.x / 2.0f, left.y / 2.0f);
    container->scale = glm::vec2(t);
    leftPanel->size = glm::vec2(146.0f, left.y);
    // The panels stay in place and their pictures slide: over 0.85 s the tween below takes
    // uvRect.x from -1 to -0.502 on the left and from 0.5 to 0 on the right.
    leftPanel->uvRect = glm::vec4(-1.0f, 0.0f, 0.5025f, 1.0f);
    rightPanel->uvRect.x = 0.5f;
    rightPanel->uvRect.y = 0.0f;

    title->SetOrigin(TextureSize(title).x / 2.0f, -66.0f);
    for (Entity2D* layer : {title, clouds, mountains, trees}) layer->material.alpha = 0.0f;
    // Starting points of the slow drift below. For textures 400 high, the clouds' origin goes from
    // 200 to 300 in 4 s, the mountains' from 200 to 284 in 5 s and the trees' from 80 to 240 in 6
    // s, so the layers part as if at different depths.
    clouds->SetOrigin(TextureSize(clouds).x / 2.0f, TextureSize(clouds).y / 2.0f);
    mountains->SetOrigin(TextureSize(mountains).x / 2.0f, TextureSize(mountains).y / 2.0f);
    trees->SetOrigin(TextureSize(trees).x / 2.0f, 0.2f * TextureSize(trees).y);

    scene->colorBalanceSaturation = 0.0f;
    Tween::To({{&scene->colorBalanceSaturation, 1.25f}}, EXPO, EASE_OUT, 0.0f, nullptr, engine, 0.85f, &tweens);
    Tween::To({{&rightPanel->uvRect.x, 0.0f},
               {&leftPanel->uvRect.x, -0.502f},
               {&title->material.alpha, 1.0f},
               {&clouds->material.alpha, 1.0f},
               {&mountains->material.alpha, 1.0f},
               {&trees->material.alpha, 1.0f}},
              EXPO, EASE_OUT, 0.0f, nullptr, engine, 0.85f, &tweens);
    scene->chromaMagnitude = -100.0f;
    scene->noiseAlpha = 0.25f;
    Tween::To({{&scene->chromaMagnitude, -3.0f}, {&scene->noiseAlpha, 0.035f}}, EXPO, EASE_OUT, 0.0f, nullptr, engine,
              1.0f, &tweens);

    Tween::To({{&clouds->origin.y, 0.75f * TextureSize(clouds).y}}, SINE, EASE_OUT, 0.0f, nullptr, engine, 4.0f,
              &tweens);
    Tween::To({{&mountains->origin.y, 0.71f * TextureSize(mountains).y}}, SINE, EASE_OUT, 0.0f, nullptr, engine, 5.0f,
              &tweens);
    Tween::To({{&trees->origin.y, 0.6f * TextureSize(trees).y}}, SINE, EASE_OUT, 0.0f, nullptr, engine, 6.0f,
              &tweens);

    burst->scale = glm::vec2(0.0f);
    Tween::To({{&burst->scale.x, t}, {&burst->scale.y, t}}, BACK, EASE_OUT, 0.25f, nullptr, engine, 1.0f, &tweens);

    Replace(stepCallback, new Callback(std::bind(&SplashState::HideLogo, this)));
    Tween::DelayedCall(engine, stepDelay, stepCallback, &tweens);

    scene->camera2D.zoom = 1.0f;
    Tween::To({{&scene->camera2D.zoom, 0.9f}}, SINE, EASE_OUT, 0.0f, nullptr, engine, 5.0f, &tweens);
    pointLight->intensity = 1.0f;
    Tween::To({{&pointLight->intensity, 0.0f}}, SINE, EASE_OUT, 0.0f, nullptr, engine, 0.75f, &tweens);

    // A flicker while the burst grows.
    burst->material.alpha = 1.0f;
    // Target alpha, delay and duration of each change. The last ends at 1.025 + 0.15 = 1.175 s on
    // alpha 1, which leaves the burst opaque just before its growth ends at 1.25 s.
    const struct { float to, delay, duration; } flicker[] = {
        {0.0f, 0.75f, 0.05f}, {0.5f, 0.8f, 0.05f},  {0.0f, 0.875f, 0.05f},
        {0.5f, 0.925f, 0.05f}, {0.0f, 0.95f, 0.05f}, {1.0f, 1.025f, 0.15f},
    };
    for (const auto& f : flicker)
        Tween::To({{&burst->material.alpha, f.to}}, SINE, EASE_OUT, f.delay, nullptr, engine, f.duration, &tweens);

    Replace(burstCallback, new Callback([this] { logoEmitter->Burst(false); }));
    Tween::DelayedCall(engine, 0.5f, burstCallback, &tweens);
}

void SplashState::HideLogo() {
    Tweener* engine = Tweener::GetInstance();
    Tween::To({{&container->scale.x, 0.0f}, {&container->scale.y, 0.0f}}, BACK, EASE_IN, 0.25f, nullptr, engine, 0.5f,
              &tweens);
    Tween::To({{&burst->scale.x, 0.0f}, {&burst->scale.y, 0.0f}}, BACK, EASE_IN, 0.15f, nullptr, engine, 0.5f,
              &tweens);
    Tween::To({{&scene->chromaMagnitude, -100.0f}}, EXPO, EASE_OUT, 0.0f, nullptr, engine, 0.75f, &tweens);
    // A tween of 1 ms serves as a delayed assignment: the light jumps to 1 at 0.3 s, and the next
    // tween lets it die away from 0.35 s to 0.85 s.
    Tween::To({{&pointLight->intensity, 1.0f}}, SINE, EASE_OUT, 0.3f, nullptr, engine, 0.001f, &tweens);
    Tween::To({{&pointLight->intensity, 0.0f}}, SINE, EASE_OUT, 0.35f, nullptr, engine, 0.5f, &tweens);
    fader->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Black is complete at 1.25 s, so HandOver changes the state behind a black screen at 4 s.
    Tween::To({{&fader->material.color.a, 1.0f}}, SINE, EASE_OUT, 0.75f, nullptr, engine, 0.5f, &tweens);
    Replace(endCallback, new Callback(std::bind(&SplashState::HandOver, this)));
    Tween::DelayedCall(engine, 4.0f, endCallback, &tweens);
}

void SplashState::HandOver() {
    // May delete this state: nothing of it is touched after the call.
    owner->ChangeState(new MainMenuState(false));
}

void SplashState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (startDelay > 0.0f) {
        // Fires once: with 0.01 s left and a frame of 0.016 s the delay falls to -0.006 and is set
        // to 0, and the outer test fails from then on. An inactive state does not count down.
        startDelay -= dt;
        if (startDelay <= 0.0f) {
            startDelay = 0.0f;
            ShowPublisherLogo();
        }
    }
    burst->rotation += 0.1f * dt;
    scene->Update(dt);

    // Written each frame, so these values win over the constructor's: the background's origin lies
    // at 0.85 of its height, the light's radius is 64, and the fader follows a changed window
    // size.
    const glm::vec2 backdrop = TextureSize(background);
    background->SetOrigin(backdrop.x / 2.0f, 0.85f * backdrop.y);
    pointLight->position = glm::vec3(0.0f, 0.0f, -1.0f);
    pointLight->radius = 64.0f;
    const float W = static_cast<float>(WindowWidth), H = static_cast<float>(WindowHeight);
    fader->size = glm::vec2(1.25f * W, 1.25f * H);
    fader->SetOrigin(0.625f * W, 0.625f * H);
    logoEmitter->SetPosition(0.0f, 0.0f, -5.0f);
}

void SplashState::Draw() {
    // The steps change the member clearColor; a colour written straight to the scene would be
    // replaced here at the next Draw.
    scene->clearColor = clearColor;
    scene->Render(false, true);
}
