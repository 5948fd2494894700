/*
 * Assembles a section from model parts and two world-space lights, then animates it from a single
 * angle and a clock. The constructor creates the parts as pieces of this entity and gives the
 * lights to a holder, which enters them only when the section joins a scene. Each update advances
 * and folds the angle first, because the debris and the lights are both placed from it. The bars
 * take their glow from the lights last.
 */
#include "effects/RotatingSpiralSection.h"

#include <cmath>

#include "effects/SpiralParts.h"
#include "render/ResourceManager.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PointLight.h"

namespace {

const double kPi = 3.14159265358979323846;
// A turn kept this far from zero loses nothing a frame can show; folding
// beyond it keeps a long run's angle fine in single precision.
const float kFold = static_cast<float>(200.0 * kPi);

// Returns a new light that the caller owns until it passes it to a holder. Its position is only a
// placeholder, since PlaceLights overwrites it on every update.
PointLight* FlickeringLight(float speed) {
    auto* light = new PointLight(-1);
    light->Set(2.0f, 236.0f, Color(220.0f / 255.0f, 240.0f / 255.0f, 1.0f, 1.0f), glm::vec3(0.0f));
    auto* flicker = new LightIntensityFunc_Flicker();
    flicker->speed = speed;
    light->SetIntensityFunc(flicker);
    return light;
}

void GlowWith(Entity3D* bar, PointLight* light) {
    const float i = light->GetCurrentIntensity();
    // The fourth power deepens the flicker: an intensity of 0.5 gives a glow of 0.0625, while 1
    // stays 1. Nothing is clamped, so an intensity above 1 gives a glow above 1.
    const float glow = i * i * i * i;
    bar->material.color = Color(glow, glow, glow, 1.0f);
}

}  // namespace

RotatingSpiralSection::RotatingSpiralSection() {
    typeName = "ROTATING_SPIRAL_SECTION";
    // k is 1.1 / 1.25 = 0.88, so the bars' offset of 305 becomes 268.4 units.
    const float k = kOffsetScale;
    ResourceManager* resources = ResourceManager::GetInstance();

    sectionModel = AddSpiralPart(this, "spiral_section1");
    SetSectionLook(sectionModel->material, "spiral_section1");
    sectionModel->scale = glm::vec3(sectionScale);

    lightBarA = AddSpiralPart(this, "spiral_lightbar");
    lightBarA->material.SetUnlit(true);
    lightBarA->scale = glm::vec3(1.1f);
    lightBarA->position = glm::vec3(305.0f * k, -85.84f * k, 0.0f);
    // Half a turn makes this bar face opposite to the one on the other side.
    lightBarA->rotation = glm::vec3(0.0f, static_cast<float>(kPi), 0.0f);
    lightBarB = AddSpiralPart(this, "spiral_lightbar");
    lightBarB->material.SetUnlit(true);
    lightBarB->scale = glm::vec3(1.1f);
    lightBarB->position = glm::vec3(-305.0f * k, -85.84f * k, 0.0f);

    TextureCubemap* blurred = resources->GetCubemap("blurredCube", true);
    for (int i = 0; i < 4; ++i) {
        Entity3D* sphere = AddSpiralPart(this, "sphere");
        sphere->material.SetColor(Color(67.0f / 255.0f, 67.0f / 255.0f, 67.0f / 255.0f, 1.0f));
        sphere->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
        sphere->material.SetSpecularIntensity(16.0f);
        sphere->material.SetEnvMap(blurred);
        sphere->material.SetEnvStrength(0.5f);
        sphere->scale = glm::vec3(0.55f * k);
        // Quarter turns put the spheres at 0, 90, 180 and 270 degrees on a circle of 180 k = 158.4
        // units.
        const double a = i * kPi / 2.0;
        sphere->position = glm::vec3(static_cast<float>(180.0 * k * std::cos(a)), -239.0f * k,
                                     static_cast<float>(180.0 * k * std::sin(a)));
        spheres.push_back(sphere);
    }
    for (int i = 0; i < 4; ++i) {
        Entity3D* piece = AddSpiralPart(this, "spiral_debris");
        piece->material.SetColor(Color(96.0f / 255.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f));
        piece->material.waveEnabled = true;
        piece->breathingMultiplier = 22.0f;
        piece->scale = glm::vec3(1.15f * k);
        // No position or rotation is set here; Update derives both from the piece's index in this
        // list.
        debris.push_back(piece);
    }

    // lightA flickers; lightB's flicker passes every draw, so it burns
    // steadily at half its intensity.
    lightA = FlickeringLight(0.5f);
    lightB = FlickeringLight(1.0f);
    // The holder deletes the lights, so lightA and lightB are only used to reach them and must not
    // be deleted here. It is in no scene yet, so holding them enters nothing.
    lights.Hold(lightA);
    lights.Hold(lightB);
}

RotatingSpiralSection::~RotatingSpiralSection() = default;

void RotatingSpiralSection::Update(float dt) {
    Entity3D::Update(dt);
    clock += dt;
    rotation.y += spinSpeed * dt;
    if (!std::isfinite(rotation.y)) rotation.y = 0.0f;
    // The fold is 100 whole turns. The debris below uses a quarter of this angle, which then
    // changes by 25 whole turns, so neither the section nor its debris jumps. A different fold
    // must keep that quarter a whole number of turns.
    if (std::fabs(rotation.y) > kFold) rotation.y = std::fmod(rotation.y, kFold);

    const float k = kOffsetScale;
    for (size_t i = 0; i < debris.size(); ++i) {
        // The index serves as a phase in radians for the bobbing and as a count of quarter turns
        // for the rotation, so the pieces neither rise together nor face the same way.
        const float phase = static_cast<float>(i);
        // The swing is 30 k = 26.4 units either way, and one cycle takes 2 pi / 0.125, about 50
        // seconds.
        debris[i]->position = glm::vec3(0.0f, 30.0f * k * std::sin(0.125f * clock + phase), 0.0f);
        debris[i]->rotation =
            glm::vec3(0.0f, phase * static_cast<float>(kPi) / 2.0f - 0.25f * rotation.y, 0.0f);
    }
    PlaceLights();
    GlowWith(lightBarA, lightA);
    GlowWith(lightBarB, lightB);
}

void RotatingSpiralSection::PlaceLights() {
    const glm::vec3 at(modelMatrix[3]);
    const float reach = 430.0f * kOffsetScale;
    // A turn by r about y carries the local x axis to (cos r, 0, -sin r), hence the negated angle.
    // At r = pi / 2, lightA stands 378.4 units towards negative z and lightB the same distance
    // towards positive z. The reach is in world units, so the section's own scale does not change
    // it.
    const float c = std::cos(-rotation.y), s = std::sin(-rotation.y);
    lightA->position = glm::vec3(at.x + reach * c, at.y, at.z + reach * s);
    lightB->position = glm::vec3(at.x - reach * c, at.y, at.z - reach * s);
}

void RotatingSpiralSection::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    lights.Enter(newScene);
}

void RotatingSpiralSection::OnRemovedFromScene(SceneManager* oldScene) {
    // The reverse of the order on entry: the lights are out of the scene's lists before the entity
    // itself leaves.
    lights.Leave();
    Entity3D::OnRemovedFromScene(oldScene);
}

void RotatingSpiralSection::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ROTATING_SPIRAL_SECTION");
    WriteTransformJSON(writer);
    writer.EndObject();
}
