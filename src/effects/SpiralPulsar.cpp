/*
 * Builds a pulsar from three child parts and one light, then each frame spins the flange, bobs the
 * core, moves the light to the core and greys the core by the light's intensity. The constructor
 * makes exactly one of the two lights, and the later code takes whichever pointer is not null. The
 * light is kept by a holder, which enters it into the scene and takes it out again as the pulsar
 * itself comes and goes.
 */
#include "effects/SpiralPulsar.h"

#include <cmath>

#include "effects/SpiralParts.h"
#include "render/ResourceManager.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"

namespace {

const Color kLightColour(220.0f / 255.0f, 240.0f / 255.0f, 1.0f, 1.0f);
const float kRadius = 80.0f;
const float kFold = static_cast<float>(200.0 * 3.14159265358979323846);

LightIntensityFunc* Pulse() {
    auto* pulse = new LightIntensityFunc_PulseSlow();
    pulse->speed = 1.0f;
    return pulse;
}

}  // namespace

SpiralPulsar::SpiralPulsar(bool useSpotLight) {
    typeName = "SPIRAL_PULSAR";
    scale = glm::vec3(1.0f);
    TextureCubemap* blurred = ResourceManager::GetInstance()->GetCubemap("blurredCube", true);

    body = AddSpiralPart(this, "spiral_pulsar");
    body->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("spiral_pulsar_texture", true);
    body->material.SetEnvMap(blurred);
    body->material.SetEnvStrength(0.3f);
    body->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    body->material.SetSpecularIntensity(12.0f);

    core = AddSpiralPart(this, "spiral_pulsar_core");
    core->material.SetUnlit(true);

    // Black, so that only its reflections show.
    flange = AddSpiralPart(this, "spiral_pulsar_flange");
    flange->material.SetEnvMap(blurred);
    flange->material.SetEnvStrength(1.0f);
    flange->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));

    if (useSpotLight) {
        spotLight = new SpotLight(-1);
        spotLight->Set(2.0f, kRadius, kLightColour, glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.0f, 3.1415f);
        spotLight->SetIntensityFunc(Pulse());
        lights.Hold(spotLight);
    } else {
        pointLight = new PointLight(-1);
        pointLight->Set(2.0f, kRadius, kLightColour, glm::vec3(0.0f));
        pointLight->SetIntensityFunc(Pulse());
        lights.Hold(pointLight);
    }
}

SpiralPulsar::~SpiralPulsar() = default;

void SpiralPulsar::Update(float dt) {
    Entity3D::Update(dt);
    flange->rotation.y += spinSpeed * dt;
    // As the angle is kept from frame to frame, one bad value would stick; it is cleared before
    // fmod, which turns an infinity into NaN.
    if (!std::isfinite(flange->rotation.y)) flange->rotation.y = 0.0f;
    if (std::fabs(flange->rotation.y) > kFold) flange->rotation.y = std::fmod(flange->rotation.y, kFold);
    clock += dt;
    // The height swings between 17.5 and 23.5, one full bob for each 2 pi of clock.
    core->position = glm::vec3(0.0f, 20.5f + 3.0f * std::sin(clock), 0.0f);
    PlaceLight();

    PointLight* light = pointLight ? pointLight : spotLight;
    const float i = light->GetCurrentIntensity();
    const float grey = i < 0.2f ? 0.2f : i;
    core->material.color = Color(grey, grey, grey, 1.0f);
}

void SpiralPulsar::PlaceLight() {
    PointLight* light = pointLight ? pointLight : spotLight;
    // The translation comes from the core's matrix, not from the position Update has just set, so
    // the light stands where that matrix was last computed.
    light->position = glm::vec3(core->modelMatrix[3]);
    // With this scale at 1 and an inherited parent scale of 2, the reach is 80 x 1 x 2 = 160. Only
    // the x scale counts.
    float reach = kRadius * scale.x;
    if (inheritParentTransform)
        if (auto* holder = dynamic_cast<Entity3D*>(parent)) reach *= holder->scale.x;
    light->radius = reach;
}

void SpiralPulsar::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    lights.Enter(newScene);
}

void SpiralPulsar::OnRemovedFromScene(SceneManager* oldScene) {
    // The reverse of the order on entry: the light leaves before the base class handles the
    // removal.
    lights.Leave();
    Entity3D::OnRemovedFromScene(oldScene);
}

void SpiralPulsar::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SPIRAL_PULSAR");
    WriteTransformJSON(writer);
    writer.EndObject();
}
