/*
 * Spins a gem in place until it is picked, then runs a timed sequence that ends by handing the gem
 * to its tape world. Update derives the drawn colour, turns the gem, and copies its world position
 * to the light and the emitter each frame. OnPickedUp sets the flags that switch Update to the
 * flight toward the camera, and queues the gem's own sounds, tweens and final callback on
 * tweenOwner, so destroying the gem cancels them.
 */
#include "items/GemPickup.h"

#include <cctype>
#include <cmath>

#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "hosts/TapeWorldHost.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"
#include "scene/AmbientLight.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

namespace {

const int kSine = 1, kQuint = 2, kExpo = 5, kBack = 10;
const int kIn = 0, kOut = 1;
const float kPi = 3.14159265f;

float RandomAngle() { return RandomFloat(0.0f, kPi); }

}  // namespace

GemPickup::GemPickup(float modScale, bool invertColor) : Pickup(invertColor), modScale(modScale) {
    ResourceManager* resources = ResourceManager::GetInstance();
    outlineModel = resources->GetModel("gem_outline");
    wantedModelName = "gem";
    material.diffuseTexture = resources->GetTexture("gem_texture", true);
    material.SetEnvMap(resources->GetCubemap("nightCube", true));
    material.SetEnvStrength(1.0f);
    material.SetAlpha(0.85f);

    shell = new Entity3D();
    shell->wantedModelName = "gem";
    // Negative scale on all three axes mirrors the shell, turning it inside out at three quarters
    // of the gem's size.
    shell->SetScale(-0.75f, -0.75f, -0.75f);
    shell->material.SetAlpha(0.25f);
    AddChild(shell);

    baseScale = 1.0f;
    spinSpeed = 1.0f;
    glow = true;
    SetScale(0.5f, 0.5f, 0.5f);
    SetRotation(RandomAngle(), RandomAngle(), RandomAngle());
    typeName = "GEM";

    light = new PointLight(-1);
    light->Set(1.0f, 64.0f, Color(0.0f, 1.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    AddPointLight(light);

    emitter = new ParticleEmitter("gemParticles");
    emitter->emitting = true;
    emitter->writeBack = false;
    // It follows the gem's world position, not the gem's frame.
    emitter->inheritParentTransform = false;
    AddParticleEmitter(emitter);
}

// The light and the emitter leave the scene and die with the entity's lists;
// the scheduled steps die with the tween owner, first.
GemPickup::~GemPickup() {
    tweenOwner.CancelAll();
    Tween::RemoveTweensOf(&ambientLevel);
}

// Alpha comes back as 1 and the channels are not clamped: green (0, 1, 0) at saturation 0.5 gives
// (0, 2, 0), or (1, -1, 1) when inverted.
Color GemPickup::DrawnColor(const Color& colour, bool invert, float saturation) {
    float s = std::fabs(saturation);
    // Written as a negated comparison so that a NaN saturation is replaced by 1 as well.
    if (!(s >= 1e-3f) || !std::isfinite(s)) s = 1.0f;
    if (invert) return Color(1.0f - colour.r / s, 1.0f - colour.g / s, 1.0f - colour.b / s, 1.0f);
    return Color(colour.r / s, colour.g / s, colour.b / s, 1.0f);
}

std::string GemPickup::GemKeyOf(const std::string& worldName) {
    std::string key = worldName;
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    // "ice_warp_6" becomes "ICE_WARP_6_GEMS", one of the keys Inventory treats specially.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key + "_GEMS";
}

void GemPickup::Update(float dt) {
    Entity3D::Update(dt);
    material.color = DrawnColor(color, invertColor, FindScene() ? scene->colorBalanceSaturation : 1.0f);

    if (!held) {
        if (collected) {
            FlyToCamera(dt);
        } else {
            rotation.y += spinSpeed * dt;
            rotation.z += 0.9f * spinSpeed * dt;
            if (shell) {
                // The shell turns in the gem's frame, so equal and opposite steps make the two
                // slide against each other.
                shell->rotation.y -= spinSpeed * dt;
                shell->rotation.z -= 0.9f * spinSpeed * dt;
            }
            if (inWorld && ownerState && collectable)
                HoverStep(Interaction::GEM_INTERACT);
            else
                outlineOn = hovered = false;
        }
    }

    UpdateMatrix();
    const glm::vec3 at = WorldPosition();
    if (light) {
        light->position = at;
        // At scale 0.5 a gem in a world with modScale 2 lights a radius of 8, and the same gem in
        // the row one of 16.
        light->radius = UsesModScale() ? 8.0f * scale.x * modScale : 32.0f * scale.x;
    }
    if (emitter) {
        emitter->position = at;
        emitter->emitting = baseScale > 0.0f && inWorld;
    }
}

// modScale goes into the matrix only. scale is put back afterwards, otherwise it would be
// multiplied again on each call and the tweens that write it would start from the wrong size.
void GemPickup::UpdateMatrix() {
    if (!UsesModScale() || modScale == 1.0f) {
        Entity3D::UpdateMatrix();
        return;
    }
    const glm::vec3 plain = scale;
    scale = plain * modScale;
    Entity3D::UpdateMatrix();
    scale = plain;
}

void GemPickup::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, "GEM");
    writer.Key("modScale");
    writer.Double(modScale);
    writer.Key("invertColor");
    writer.Bool(invertColor);
    // Read back only behind its switch, so the switch goes with it.
    if (selectedOffset != glm::vec3(0.0f)) {
        writer.Key("offsetSelected");
        writer.Bool(true);
        const char* const keys[3] = {"offsetSelectedX", "offsetSelectedY", "offsetSelectedZ"};
        for (int i = 0; i < 3; ++i) {
            writer.Key(keys[i]);
            writer.Double(selectedOffset[i]);
        }
    }
    EndRecord(writer);
}

void GemPickup::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "ModScale", TW_TYPE_FLOAT, &modScale, "step=0.01");
}

void GemPickup::SetShaderUniforms(Shader* shader) { SetPickupLighting(shader, glm::vec3(10.0f, 10.0f, 0.0f), true, ambientLevel); }

void GemPickup::PlayCollectSound() { playSound("tape/gem_collect", 0, 1.0f, 0.0f); }

// Counted from the click: the collect sound comes at 1.5 seconds, growth ends at 2, shrinking runs
// from 4 to 5, then the hand-over follows. Without an owner the gem only plays its sounds and
// changes its flags.
void GemPickup::OnPickedUp() {
    InputState::GetInstance()->ConsumeClick();
    Tweener* engine = Tweener::GetInstance();
    tweenOwner.DeleteCallback(soundCallback);
    soundCallback = tweenOwner.MakeCallback([this] { PlayCollectSound(); });
    Tween::DelayedCall(engine, 1.5f, soundCallback, &tweenOwner);
    playSound("tape/gem_find", 0, 0.5f, 0.0f);
    collected = true;
    drawnAfterSpread = true;

    TapeWorldHost* owner = ownerState;
    if (owner) {
        owner->SetLeaving();
        // The drawn size reaches three times the base whatever modScale is.
        const float grown = 3.0f * baseScale / (modScale > 0.0f ? modScale : 1.0f);
        // With baseScale 1 and modScale 2, grown is 1.5 and UpdateMatrix doubles it to 3. A
        // modScale of zero or less counts as 1, which avoids a division by zero.
        Tween::To({{&scale.x, grown}, {&scale.y, grown}, {&scale.z, grown}, {&extraSpin, 2.0f}}, kBack, kOut, 0.0f,
                  nullptr, engine, 2.0f, &tweenOwner);
        if (SceneManager* world = owner->GetScene()) {
            // The world's own values: its tweens end with it, not with the
            // gem, which outlives it in the inventory.
            world->noiseSpreadProgress = 0.8167f;
            world->noiseSpreadAlphaMultiplier = 0.5f;
            Tween::To({{&world->noiseSpreadProgress, 1.0f}}, kSine, kOut, 1.0f, nullptr, engine, 4.0f,
                      &world->tweenOwner);
            if (!world->ambientLights.empty() && world->ambientLights.front()) {
                AmbientLight* ambient = world->ambientLights.front();
                Tween::To({{&ambient->intensity, -0.5f}}, kSine, kOut, 0.5f, nullptr, engine, 3.0f,
                          &ambient->tweenOwner);
            }
            Tween::To({{world->camera3D.GetZoomPtr(), 0.96f}}, kExpo, kIn, 4.5f, nullptr, engine, 0.5f,
                      &world->tweenOwner);
        }
        Tween::To({{&ambientLevel, 0.25f}}, kSine, kOut, 0.5f, nullptr, engine, 3.0f, &tweenOwner);
        // Inventory::AddItem saves this key together with the gem count, so it has to be set
        // before the hand-over.
        gemKey = GemKeyOf(owner->GetWorldName());
    }
    inWorld = false;

    if (owner) {
        tweenOwner.DeleteCallback(collectedCallback);
        // The callback keeps bare pointers to the gem and the owner, so the owner must still exist
        // when it runs five seconds after the click.
        collectedCallback = tweenOwner.MakeCallback([this, owner] { owner->OnGemCollected(this); });
        Tween::To({{&scale.x, 0.0f}, {&scale.y, 0.0f}, {&scale.z, 0.0f}}, kQuint, kIn, 4.0f, collectedCallback,
                  engine, 1.0f, &tweenOwner);
    }
}
