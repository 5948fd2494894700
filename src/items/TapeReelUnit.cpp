/*
 * Builds a reel machine out of child models and animates its four reels. The constructor gives
 * each reel a random angle as both target and current value, so nothing turns before the first
 * jump. Update works in two stages: when the timer has run out, each pair may shift its targets,
 * and then every reel's current angle eases after its target. The noise settings live in the
 * screens child, where the JSON writer reads them and the tweak bar edits them.
 */
#include "items/TapeReelUnit.h"

#include <cmath>

#include "app/Random.h"
#include "effects/NoiseScreen.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"

namespace {

const float kTwoPi = 6.2831853f;
// Each frame a reel closes this share of the way to its target.
const float kEasing = 0.1f;

// A null texture leaves the diffuse texture unset; the tape loops and the glass use this and take
// a plain colour instead.
Entity3D* Part(const char* model, const char* texture) {
    auto* part = new Entity3D();
    part->wantedModelName = model;
    if (texture) part->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture(texture, true);
    return part;
}

}  // namespace

glm::vec3 TapeReelUnit::ReelPosition(int index) {
    // Even reels sit outside and odd ones inside, the first two on the negative side: x is -6,
    // -2.5, 6 and 2.5 for index 0 to 3.
    const float x = ((index % 2 == 1 ? 0.0f : 3.5f) + 2.5f) * (index < 2 ? -1.0f : 1.0f);
    return glm::vec3(x, 4.0f, 3.0f);
}

TapeReelUnit::TapeReelUnit(float range, float interval, float jumpChance, float noiseScale, float noiseTime)
    : angleRange(range), minTime(interval), chance(jumpChance) {
    typeName = "TAPE_REEL_UNIT";
    ResourceManager* resources = ResourceManager::GetInstance();
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);

    body = Part("endingUnit1", "endingUnit1_texture");
    body->material.SetEnvStrength(0.25f);
    body->material.SetSpecularIntensity(12.0f);
    body->material.SetSpecularValue(white);
    AddChild(body);
    AssignPickingColor();
    // Has to follow the call above, so that the body copies the colour the unit holds after it.
    body->pickingColor = pickingColor;

    screens = new NoiseScreen(noiseScale, noiseTime);
    screens->wantedModelName = "endingUnit1_screens";
    AddChild(screens);

    for (int i = 0; i < 4; ++i) {
        Entity3D* reel = Part("tapeReel", "tapeReel_texture");
        reel->material.SetGlossTexture(resources->GetTexture("tapeReel_gloss", true));
        const glm::vec3 at = ReelPosition(i);
        reel->position = at;
        const float angle = RandomFloat(0.0f, kTwoPi);
        reel->rotation = glm::vec3(0.0f, 0.0f, angle);
        targetAngles[static_cast<size_t>(i)] = angle;
        currentAngles[static_cast<size_t>(i)] = angle;
        reels[static_cast<size_t>(i)] = reel;
        AddChild(reel);
    }

    tapeA = Part("tapeReel_tape", nullptr);
    tapeB = Part("tapeReel_tape", nullptr);
    for (Entity3D* tape : {tapeA, tapeB}) {
        tape->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        tape->material.SetEnvStrength(1.0f);
    }
    tapeA->position = glm::vec3(-4.253f, 5.403f, 3.217f);
    tapeB->position = glm::vec3(4.253f, 5.403f, 3.217f);
    AddChild(tapeA);
    AddChild(tapeB);

    glass = Part("tapeReel_glass", nullptr);
    glass->material.SetColor(Color(0.0f, 0.0f, 0.0f, 0.25f));
    glass->material.SetEnvMap(resources->GetCubemap("nightCube", true));
    glass->material.SetEnvStrength(1.0f);
    glass->material.SetSpecularIntensity(12.0f);
    glass->material.SetSpecularValue(white);
    AddChild(glass);
}

TapeReelUnit::~TapeReelUnit() = default;

void TapeReelUnit::Update(float dt) {
    Entity3D::Update(dt);
    timer -= dt;
    for (size_t pair = 0; pair < 4; pair += 2) {
        // Drawn every frame for every pair, whether or not it may jump.
        const float u = RandomFloat(0.0f, 1.0f);
        // The timer starts at zero, so the first frame can already bring a jump.
        if (chance > u && timer <= 0.0f) {
            // Maps a draw of 0 to 1 onto -angleRange to angleRange: with a range of 2, a draw of
            // 0.75 gives 2 * 0.5 = 1.
            const float jump = angleRange * (2.0f * RandomFloat(0.0f, 1.0f) - 1.0f);
            targetAngles[pair] += jump;
            targetAngles[pair + 1] += jump;
        }
    }
    for (size_t i = 0; i < 4; ++i) {
        // dt has no part in this: a gap of 1 radian is 0.9 after one call and 0.81 after two.
        currentAngles[i] += (targetAngles[i] - currentAngles[i]) * kEasing;
        reels[i]->SetRotation(0.0f, 0.0f, currentAngles[i]);
    }
    // Reset only after the loop over the pairs, so that both get their draw in the same frame. A
    // pair that misses waits the full minTime again.
    if (timer <= 0.0f) timer = minTime;
}

void TapeReelUnit::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("TAPE_REEL_UNIT");
    // Keys and order match the constructor's parameters.
    const std::pair<const char*, float> numbers[] = {{"angleRange", angleRange},
                                                     {"minTime", minTime},
                                                     {"chance", chance},
                                                     {"noiseScale", screens->noiseScale},
                                                     {"noiseTime", screens->seedTime}};
    for (const auto& entry : numbers) {
        WriteNumberJSON(writer, entry.first, entry.second);
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar keeps pointers to these fields, so the unit and its screens must outlive it.
void TapeReelUnit::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "AngleRange", TW_TYPE_FLOAT, &angleRange, "step=0.01 min=0");
    TwAddVarRW(bar, "MinTime", TW_TYPE_FLOAT, &minTime, "step=0.01 min=0");
    TwAddVarRW(bar, "Chance", TW_TYPE_FLOAT, &chance, "step=0.01 min=0");
    TwAddVarRW(bar, "NoiseScale", TW_TYPE_FLOAT, &screens->noiseScale, "step=0.01 min=0");
    TwAddVarRW(bar, "NoiseTime", TW_TYPE_FLOAT, &screens->seedTime, "step=0.01 min=0.0001");
}
