/*
 * Gives a leaf model a wave of its own through the material's breathing values. Update lets the
 * base class fill those values in and then overwrites them, so that order has to stay. Drawing
 * sends the material colour as the tint, and WriteJSON saves only what is needed to make the
 * leaves again, without the state of the wave.
 */
#include "nature/WavingLeaves.h"

#include <cmath>

#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

namespace {

constexpr float kDiscardLimit = 0.5f;

}  // namespace

WavingLeaves::WavingLeaves() {
    material.waveEnabled = true;
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("blank_leaf", true);
    overrideShader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::Breathe_DiffTexTint_AlphaDiscard);
}

WavingLeaves::~WavingLeaves() = default;

void WavingLeaves::Update(float dt) {
    // The base computes the scene's breathing values; the leaves' own wave
    // replaces them below.
    Entity3D::Update(dt);
    // Set again on each update, so another limit put on the material lasts only until the next
    // one.
    material.alphaDiscardLimit = kDiscardLimit;
    leafWaveAmplitude = glm::vec3(0.075f, 0.05f, 0.075f);
    leafWaveLength = glm::vec3(5.0f);
    // The offset is the only part that moves: after 4 seconds each component has grown by 1.
    leafWaveOffset += glm::vec3(0.25f * dt);
    material.waveAmplitude = leafWaveAmplitude;
    material.waveLength = leafWaveLength;
    material.waveOffset = leafWaveOffset;
}

void WavingLeaves::OnAddedToScene(SceneManager* newScene) { Entity3D::OnAddedToScene(newScene); }

void WavingLeaves::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
}

void WavingLeaves::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("WAVING_LEAVES");
    if (!wantedModelName.empty()) {
        writer.Key("model");
        writer.String(wantedModelName.c_str(), static_cast<rapidjson::SizeType>(wantedModelName.size()));
    }
    writer.Key("alphaDiscardLimit");
    // JSON has no form for NaN or infinity, so the default limit is written in their place.
    writer.Double(std::isfinite(material.alphaDiscardLimit) ? material.alphaDiscardLimit : kDiscardLimit);
    const Color& c = material.color;
    // White leaves the texture untinted, so it is left out of the record.
    if (c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f) {
        writer.Key("color");
        writer.StartArray();
        // Components go from 0..1 to whole numbers on a 0..255 scale, rounded to the nearest: 0.5
        // becomes 127.5 and is written as 128. One that is not finite is written as 0.
        for (float component : {c.r, c.g, c.b, c.a})
            writer.Int(std::isfinite(component) ? static_cast<int>(std::lround(component * 255.0f)) : 0);
        writer.EndArray();
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}
