/*
 * Shows a head with eyes and teeth as children and, once glitched is set, throws random jerks into
 * the inherited wave. A jerk sets waveMagnitude to full at once and a tween brings it back to
 * zero; the tween's completion calls EndGlitch, which lets the next draw happen.
 */
#include "puzzles/HumanHead.h"

#include <rapidjson/prettywriter.h>

#include "app/Random.h"
#include "app/Tween.h"
#include "render/ResourceManager.h"

namespace {

constexpr int kExpo = 5, kIn = 0;

Entity3D* Feature(const char* modelName) {
    auto* feature = new Entity3D();
    feature->SetModel(ResourceManager::GetInstance()->GetModel(modelName));
    return feature;
}

}  // namespace

HumanHead::HumanHead() : WavingObject(true) {
    typeName = "HUMANHEAD";
    // At rest the head is straight: only a glitch gives it a bend, across
    // x and strongest at the crown.
    waveSpeed = 1.0f;
    baseMagnitude = 0.0f;
    waveMagnitude = 0.0f;
    perpendicularOffsetBaseLevel = 0.0f;
    perpendicularOffsetTopLevel = 1.0f;
    perpendicularOffsetMagnitude = 2.25f;
    perpendicularOffsetDirection = glm::vec3(0.0f, 1.0f, 0.0f);
    waveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    baseWaveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    waveFalloffAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    waveFalloffBase = -2.5f;
    waveFalloffTop = 1.08f;
    offset = 0.0f;
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("human_head"));
    material.diffuseTexture = resources->GetTexture("head", true);
    eyes = Feature("human_head_eyes");
    AddChild(eyes);
    teeth = Feature("human_head_teeth");
    AddChild(teeth);
}

// The entity's tween owner cancels the glitch's tween and frees its
// completion before anything of the head goes.
HumanHead::~HumanHead() = default;

void HumanHead::Update(float dt) {
    Entity3D::Update(dt);
    AdvancePhase(dt);
    UpdateGrab();
    // The draw is made per frame, not per second: at 60 frames a second a 0.01 chance means a wait
    // of about 1.7 seconds on average. The glitching test comes before it, so jerks never overlap.
    if (!glitched || glitching || RandomFloat(0.0f, 1.0f) >= kGlitchChance) return;
    waveMagnitude = 1.0f;
    glitching = true;
    // The callback of the previous jerk is let go only now. Its tween has already completed, since
    // glitching was cleared by it.
    tweenOwner.DeleteCallback(glitchCallback);
    glitchCallback = tweenOwner.MakeCallback([this] { EndGlitch(); });
    Tween::To({{&waveMagnitude, 0.0f}}, kExpo, kIn, 0.0f, glitchCallback, Tweener::GetInstance(), kGlitchSeconds,
              &tweenOwner);
}

void HumanHead::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("HUMANHEAD");
    material.WriteJSON(writer);
    // Written only when set, so a missing key stands for a head that does not glitch.
    if (glitched) {
        writer.Key("glitched");
        writer.Bool(true);
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}
