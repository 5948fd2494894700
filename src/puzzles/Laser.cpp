/*
 * Builds the body, beam, lights, end emitter and hum once, then derives what is seen from on,
 * distance, beamColor and the transform in every Update. Toggle flips only the flag and the hum,
 * so the beam, lights and particles follow at the next Update. The lights and the emitter do not
 * inherit the laser's transform, so Update has to place them itself.
 */
#include "puzzles/Laser.h"

#include <cmath>

#include "app/InputState.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"

namespace {

// Lasers hum quietly: four of them may run at once.
const float kHumVolume = 0.125f;
// Just under the beam's own height of 4.962, so the lights and the end emitter sit level with the
// beam.
const float kLightHeight = 4.95f;

// Update rewrites colour, intensity and position, so the values given here last only until the
// first one.
PointLight* MakeLight() {
    auto* light = new PointLight(-1);
    light->Set(0.0f, 6.0f, Color(1.0f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    light->inheritParentTransform = false;
    return light;
}

}  // namespace

Laser::Laser(const Color& colour) : beamColor(colour) {
    typeName = "LASER";
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "laser";
    material.diffuseTexture = resources->GetTexture("laser_texture", true);
    material.SetGlossTexture(resources->GetTexture("laser_gloss_texture", true));
    material.SetEnvStrength(1.0f);
    material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.SetSpecularIntensity(32.0f);
    outlineModel = resources->GetModel("laser_outline");
    pickable = true;

    beam = new Entity3D();
    beam->wantedModelName = "laserbeam";
    beam->position = glm::vec3(0.0f, 4.962f, -0.014f);
    beam->material.SetUnlit(true);
    beam->material.SetColor(beamColor);
    beam->material.SetBlendMode(3);
    beam->breathingMultiplier = 0.1f;
    beam->breathingSpeed = 10.0f;
    beam->SetVisible(false);
    // Its model is a unit long; stretched, it reaches far past the sphere
    // the culling would test.
    beam->useFrustumCulling = false;
    AddChild(beam);

    looper = AudioManager::CreateLooper("interior/laser", false, kHumVolume, 0.0f);

    nearLight = MakeLight();
    AddPointLight(nearLight);
    farLight = MakeLight();
    AddPointLight(farLight);

    endEmitter = new ParticleEmitter("laserEnd");
    endEmitter->writeBack = false;
    endEmitter->inheritParentTransform = false;
    AddParticleEmitter(endEmitter);
    useFrustumCulling = false;
}

// The lights and the emitter die with the entity's lists, the beam with its
// children.
Laser::~Laser() {
    // The looper is the audio manager's, so it is handed back and not deleted. It may be null,
    // which is why each use tests it first.
    if (looper) AudioManager::DestroyLooper(looper);
}

void Laser::Toggle() {
    InputState::GetInstance()->ConsumeClick();
    on = !on;
    // Without a looper the laser still switches, only silently.
    if (!looper) return;
    // Asking playing first avoids starting a hum that already runs, or stopping one that Silence
    // has already ended.
    if (on && !looper->playing) looper->Play();
    if (!on && looper->playing) looper->Stop();
}

void Laser::Silence() {
    if (looper) looper->Stop();
}

void Laser::Update(float dt) {
    Entity3D::Update(dt);
    // At rotation.y 0, s is 0 and c is 1, so the beam's end lies along +z; a quarter turn puts it
    // along +x. No other rotation enters the sum.
    const float s = std::sin(rotation.y);
    const float c = std::cos(rotation.y);
    const float intensity = on ? 3.0f : 0.0f;
    for (PointLight* light : {nearLight, farLight}) {
        if (!light) continue;
        light->intensity = intensity;
        light->color = beamColor;
    }
    if (nearLight) nearLight->position = position + glm::vec3(0.25f * s, kLightHeight, 0.25f * c);
    // A quarter unit beyond the beam's end: at distance 7.8 and no turn, this light stands 8.05
    // along z from the laser and the emitter 7.8.
    if (farLight)
        farLight->position = position + glm::vec3((distance + 0.25f) * s, kLightHeight, (distance + 0.25f) * c);
    if (endEmitter) {
        endEmitter->emitting = on;
        endEmitter->startColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        endEmitter->endColor = beamColor;
        endEmitter->position = position + glm::vec3(distance * s, kLightHeight, distance * c);
    }
    if (beam) {
        beam->SetVisible(on);
        // The z scale is the distance itself, so a changed distance moves the beam's end, the far
        // light and the emitter in the same frame.
        beam->SetScale(0.5f, 0.5f, distance);
        beam->material.SetColor(beamColor);
    }
}

void Laser::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("LASER");
    writer.Key("beamColor");
    writer.StartArray();
    // The cast cuts off the fraction: a channel of 0.5 gives 127.5 and is written as 127, while
    // 1.0 gives 255. Alpha is not written.
    for (float v : {beamColor.r, beamColor.g, beamColor.b}) writer.Int(static_cast<int>(v * 255.0f));
    writer.EndArray();
    WriteTransformJSON(writer);
    writer.EndObject();
}

void Laser::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "LaserEnabled", TW_TYPE_BOOLCPP, &on, "");
    TwAddVarRW(bar, "LaserDistance", TW_TYPE_FLOAT, &distance, "step=0.1");
    TwAddVarRW(bar, "BeamColor", TW_TYPE_COLOR3F, &beamColor, "step=0.1");
}
