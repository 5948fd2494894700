/*
 * Draws the shared "plane" model with its own shader, moving one texture offset forward in Update
 * and passing it, with the colour and displacement strength, to that shader in SetShaderUniforms.
 */
#include "nature/CausticPlane.h"

#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"

CausticPlane::CausticPlane() {
    typeName = "CAUSTICPLANE";
    ResourceManager* resources = ResourceManager::GetInstance();
    overrideShader = ShaderLibrary::GetInstance()->GetShader("CausticPlane");
    material.diffuseTexture = resources->GetTexture("caustic", true);
    material.SetDisplaceTexture(resources->GetTexture("causticDisplace", true));
    material.SetUnlit(true);
    SetModel(resources->GetModel("plane"));
}

CausticPlane::~CausticPlane() = default;

void CausticPlane::Update(float dt) {
    Entity3D::Update(dt);
    // The offset grows with time and is not wrapped here: at 0.0125 a second it takes 80 seconds
    // to move by one whole texture unit.
    textureOffset += glm::vec2(kDrift * dt, kDrift * dt);
}

void CausticPlane::SetShaderUniforms(Shader* shader) {
    GL::ActiveTexture(GL_TEXTURE1);
    // Binding 0 when there is no displacement texture keeps unit 1 from still holding one that an
    // earlier draw left there.
    GL::BindTexture2D(material.displaceTexture ? material.displaceTexture->GetTextureId() : 0);
    GL::Uniform1i(shader->GetUniformLocation("displaceSampler"), 1);
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
    GL::Uniform2f(shader->GetUniformLocation("texCoordOffset"), textureOffset.x, textureOffset.y);
    GL::Uniform1f(shader->GetUniformLocation("displaceMagnitude"), displacementMagnitude);
}
