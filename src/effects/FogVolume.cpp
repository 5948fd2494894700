#include "effects/FogVolume.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Log.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

FogVolume::FogVolume(float density, const glm::vec3& dimension) : dimension(dimension) {
    typeName = "FOGVOLUME";
    if (!std::isfinite(density)) {
        Log::Write("A fog volume's density " + std::to_string(density) + " is not usable; it is 1.");
        density = 1.0f;
    }
    this->density = std::clamp(density, 0.0f, 1.0f);
    // The cube spans -1..1: half the dimension gives a box of that size.
    scale = dimension * 0.5f;
    drawLast = true;
    material.unlit = true;
    material.alpha = this->density;
    // Seen through, so it writes no depth: a face of the water it fills
    // lies on its own faces and must still be drawn after it.
    material.SetBlendMode(2);
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(resources->GetModel("centeredCube"));
    material.diffuseTexture = resources->GetTexture("fog", true);
    overrideShader = ShaderLibrary::GetInstance()->GetShader("GroundFog");
}

void FogVolume::Update(float dt) {
    Entity3D::Update(dt);
    textureOffset += glm::vec2(kBaseDriftX, kBaseDriftY) * (driftSpeed * dt);
    // Texture repetition makes whole units invisible; keeping the offset
    // small keeps its precision over a long session.
    textureOffset -= glm::floor(textureOffset);
}

void FogVolume::SetShaderUniforms(Shader* shader) {
    GL::Uniform2f(shader->GetUniformLocation("textureOffset"), textureOffset.x, textureOffset.y);
}
