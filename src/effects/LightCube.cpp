/*
 * Carries nine lights on a cube that can spin. The constructor calls Build once to create the
 * lights and fetch the mesh; after that Update builds the matrix, places the lights through it,
 * advances the rotation and lets LightObject::Update hand out brightness, colour and radius. The
 * lights are placed before the rotation moves, so a spin reaches them one frame later.
 */
#include "effects/LightCube.h"

#include <cmath>

#include "platform/TweakBar.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "scene/PointLight.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;
constexpr float kQuarterPi = 0.78539816340f;

}  // namespace

LightCube::LightCube(int32_t cubeMode) : mode(cubeMode) {
    typeName = "LIGHT_CUBE";
    Build();
}

LightCube::~LightCube() = default;

void LightCube::Build() {
    // Once, from the constructor: the lists are empty.
    for (int i = 0; i < kLightCount; ++i) AddLight(0.5f);
    SetModel(ResourceManager::GetInstance()->GetModel("cube"));
    // The model stands on y 0; the cube turns about its middle.
    origin = glm::vec3(0.0f, 0.5f, 0.0f);
}

glm::vec3 LightCube::LightPlace(int i) {
    if (i >= 8) return glm::vec3(0.0f, 0.5f, 0.0f);
    // Starts at 45 degrees and steps by 90: light 0 is at about (0.354, 0, 0.354), and light 4, a
    // full turn on, sits right above it at y 1.
    const float a = static_cast<float>(i) * kHalfPi + kQuarterPi;
    return glm::vec3(0.5f * std::cos(a), i < 4 ? 0.0f : 1.0f, 0.5f * std::sin(a));
}

void LightCube::Update(float dt) {
    dt = UsableStep(dt);
    UpdateMatrix();
    for (size_t i = 0; i < lights.size(); ++i) PlaceLight(i, LightPlace(static_cast<int>(i)));
    if (mode == 1) {
        rotation.x += rotateX * dt;
        rotation.y += rotateY * dt;
        rotation.z += rotateZ * dt;
    }
    // Sets each radius to its multiplier times the cube's, so the middle light's own value has to
    // be written afterwards: 0.5 x radius x 2 is the full radius.
    LightObject::Update(dt);
    // The middle light reaches the cube's whole radius.
    if (lights.size() > 8 && multipliers.size() > 8) lights[8]->radius = multipliers[8] * radius * 2.0f;
}

void LightCube::UpdateMesh(float) {}

void LightCube::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("LIGHT_CUBE");
    if (overrideShader) {
        writer.Key("overrideShader");
        writer.String(overrideShader->GetName().c_str());
    }
    WriteNumberJSON(writer, "brightness", brightness, 1.0f);
    WriteNumberJSON(writer, "radius", radius, 5.0f);
    WriteNumberJSON(writer, "rotateX", rotateX);
    WriteNumberJSON(writer, "rotateY", rotateY);
    WriteNumberJSON(writer, "rotateZ", rotateZ);
    writer.Key("mode");
    writer.Int(mode);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void LightCube::AddTweakBarVars(CTwBar* bar) {
    LightObject::AddTweakBarVars(bar);
    TwAddVarRW(bar, "RotateX", TW_TYPE_FLOAT, &rotateX, "step=0.001");
    TwAddVarRW(bar, "RotateY", TW_TYPE_FLOAT, &rotateY, "step=0.001");
    TwAddVarRW(bar, "RotateZ", TW_TYPE_FLOAT, &rotateZ, "step=0.001");
}
