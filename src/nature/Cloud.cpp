/*
 * Animates a cloud from a single phase that Update advances by the cloud's own random speed.
 * Width, height and tilt are all computed afresh from that phase and the base size, so no error
 * builds up in them. WriteJSON records the base size and the wanted model name but has no key for
 * phase or speed; the constructor draws new ones.
 */
#include "nature/Cloud.h"

#include <cmath>

#include "app/Log.h"
#include "app/Random.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"

Cloud::Cloud(const std::string& name, float base) : baseScale(base) {
    typeName = "CLOUD";
    phase = static_cast<float>(RandomDouble(0.0, 2.0 * M_PI));
    phaseOffset = RandomFloat(-0.25f, 0.25f);
    speed = RandomFloat(0.1f, 0.3f);
    if (!name.empty()) {
        ModelData* found = ResourceManager::GetInstance()->GetModel(name);
        if (found)
            SetModel(found);
        else
            Log::Write("A CLOUD's model \"" + LogValue(name) + "\" was not found; it shows none.");
        // Kept even when missing: written back, the cloud still names it.
        wantedModelName = modelName = name;
    }
    // Update rewrites only the x and y scales, so the depth set here stays.
    scale.z = -baseScale;
}

Cloud::~Cloud() = default;

void Cloud::Update(float dt) {
    Entity3D::Update(dt);
    phase += speed * dt;
    // Far beyond any run's length the sine loses its steps; fold the phase
    // by whole turns of the slowest wave (four turns of the tilt).
    constexpr double kPeriod = 8.0 * M_PI;
    // An infinite or NaN phase would survive every later addition and spoil the scale and tilt for
    // good, so it restarts at 0.
    if (!std::isfinite(phase)) phase = 0.0f;
    if (std::fabs(phase) > 1.0e5f) phase = static_cast<float>(std::fmod(static_cast<double>(phase), kPeriod));
    const double quarter = static_cast<double>(phase) * 0.25;
    // With a base of 9, x swings between -9.2 and -8.8 and y between 8.8 and 9.2. At a quarter of
    // the phase, this breathing takes four times as long as the tilt.
    scale.x = static_cast<float>(0.2 * std::sin(quarter) - baseScale);
    scale.y = static_cast<float>(0.2 * std::sin(static_cast<double>(phaseOffset) + quarter) + baseScale);
    rotation.z = static_cast<float>(0.1 * std::sin(static_cast<double>(phase)));
}

void Cloud::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("CLOUD");
    if (!wantedModelName.empty()) {
        writer.Key("model");
        writer.String(wantedModelName.c_str(), static_cast<rapidjson::SizeType>(wantedModelName.size()));
    }
    WriteNumberJSON(writer, "baseScale", baseScale, 9.0f);
    if (!fogEnabled) {
        writer.Key("fogEnabled");
        writer.Bool(false);
    }
    if (overrideShader) {
        writer.Key("overrideShader");
        writer.String(overrideShader->GetName().c_str());
    }
    if (pickable) {
        writer.Key("pickable");
        writer.Bool(true);
    }
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
