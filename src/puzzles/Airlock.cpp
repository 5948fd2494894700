/*
 * Moves a door in and out of its frame by a phase that grows with time, with openness as the
 * absolute sine of that phase. Each Update advances the phase, places the door, and compares the
 * new openness with the previous frame's to find the moments for the slam and the camera shake.
 * The handles hang on the door and follow it without code of their own.
 */
#include "puzzles/Airlock.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "app/Random.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

Airlock::SoundPlayer Airlock::playSound = &AudioManager::PlaySound;

namespace {

// A missing model is logged and the part is still built, so the constructor can go on using it.
Entity3D* MakePart(const char* modelName, const Color& picking) {
    auto* part = new Entity3D();
    ModelData* model = ResourceManager::GetInstance()->GetModel(modelName);
    if (!model) Log::Write(std::string("The airlock's model \"") + modelName + "\" is missing; that part shows none.");
    part->SetModel(model);
    part->pickingColor = picking;
    return part;
}

}  // namespace

Airlock::Airlock() {
    typeName = "AIRLOCK";
    SetRotation(0.0f, glm::pi<float>(), 0.0f);
    SetScale(1.02f, 1.02f, 1.02f);
    ResourceManager* resources = ResourceManager::GetInstance();

    frame = MakePart("airlock_frame", pickingColor);
    frame->material.diffuseTexture = resources->GetTexture("airlock_frame_texture", true);
    frame->material.SetSpecularValue(Color(1.0f, 1.0f, 1.0f, 1.0f));
    frame->material.SetSpecularIntensity(16.0f);
    AddChild(frame);

    door = MakePart("airlock_door", pickingColor);
    door->material.diffuseTexture = resources->GetTexture("airlock_door_texture", true);
    AddChild(door);

    const Color handleColour(0.36f, 0.36f, 0.36f, 1.0f);
    leftHandle = MakePart("airlock_handle", pickingColor);
    leftHandle->material.color = handleColour;
    leftHandle->SetPosition(-0.485f, 6.424f, 3.837f);
    rightHandle = MakePart("airlock_handle", pickingColor);
    rightHandle->material.color = handleColour;
    rightHandle->SetPosition(0.485f, 6.424f, 3.837f);
    // Half a turn about y lets one handle model serve both sides.
    rightHandle->SetRotation(0.0f, glm::pi<float>(), 0.0f);
    door->AddChild(leftHandle);
    door->AddChild(rightHandle);

    // The openness repeats every pi, so this range covers the whole cycle.
    phase = static_cast<float>(RandomDouble(0.0, glm::pi<double>()));
    // The random factor runs from 0 to 1, giving 1 to 1.75 radians a second: one opening and
    // closing takes about 3.1 down to 1.8 seconds.
    rate = 1.0f + 0.75f * static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0));
}

Airlock::~Airlock() = default;

float Airlock::Openness() const { return std::fabs(std::sin(phase)); }

void Airlock::Update(float dt) {
    Entity3D::Update(dt);
    phase += rate * dt;
    // Far from 0 the float phase would step past whole half-turns; the
    // motion repeats every pi, so it is kept near it.
    if (!std::isfinite(phase)) phase = 0.0f;
    if (phase > 1024.0f * glm::pi<float>()) phase = std::fmod(phase, glm::pi<float>());
    const float openness = Openness();
    door->SetPosition(door->position.x, door->position.y, -kTravel * openness);
    // Only a fall through the threshold counts: 0.55 to 0.48 slams, 0.48 to 0.55 does not. The
    // volume is 0.5 or 0.65 at random.
    if (previousOpenness > kSlamOpenness && openness < kSlamOpenness && playSound)
        playSound("interior/Airlock_slam", 0, 0.5f + 0.15f * static_cast<float>(RandomUInt32() & 1u), 0.0f);
    if (previousOpenness > kShakeOpenness && openness < kShakeOpenness && FindScene())
        scene->camera3D.Shake(0.25f, 96.0f, 0.1f);
    // Must come after both tests. It starts at 0, so the first frame can trigger neither.
    previousOpenness = openness;
}

void Airlock::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("AIRLOCK");
    WriteTransformJSON(writer);
    writer.EndObject();
}
