#pragma once
#include <glm/vec3.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "render/Color.h"

class Shader;
class Texture2D;
class TextureCubemap;

// The writer every scene object writes its record with.
using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// How one object is shaded. Holds plain pointers only: the textures and cube
// maps belong to the resource manager.
//
// Before its draw call an object makes its shader current and calls
// SetUniforms; after it, ResetRenderState puts the GL back to the state every
// other draw expects.
class Material {
public:
    Material() = default;
    virtual ~Material() = default;

    // Every field, the colours included.
    void Copy(const Material& other);

    void SetColor(const Color& value);
    void SetSpecularValue(const Color& value);
    void SetSpecularIntensity(float value);
    void SetSpecularTexture(Texture2D* texture);
    void SetNormalTexture(Texture2D* texture);
    void SetDisplaceTexture(Texture2D* texture);
    void SetEnvMap(TextureCubemap* cubemap);
    void SetGlossTexture(Texture2D* texture);
    void SetEnvStrength(float value);
    void SetAmbientCubemap(TextureCubemap* cubemap);
    void SetUnlit(bool on);
    void SetVertexLit(bool on);
    void SetBlendMode(int mode);
    void SetAlpha(float value);
    void SetAlphaDiscardLimit(float value);
    // Keeps usesAmbientCubemap in step with ambientCubemap.
    void UpdateAmbientFlag();
    // The keys of the open record that differ from a new material, in the
    // form the entity factory reads them back: colours as whole numbers
    // 0 to 255, textures and cube maps by name. The ambient cube map and the
    // wave are not written.
    void WriteJSON(JsonWriter& writer) const;

    // Binds the textures, uploads the values and applies the blend mode. The
    // shader must already be the current program. With an environment
    // strength above 0 and no map, the shared "unifiedCube" becomes this
    // material's map for good.
    void SetUniforms(Shader* shader);
    // The GL state of one blend mode (0 to 10); other values change nothing.
    static void ApplyBlendMode(int mode);
    // Unbinds units 0 to 3 (unit 3 stays active) and restores blending off,
    // depth writes and test on, GL_LESS and GL_FUNC_ADD.
    static void ResetRenderState();

    Texture2D* diffuseTexture = nullptr;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Texture2D* specularTexture = nullptr;
    // Its alpha is never used: only r, g and b reach the shader.
    Color specularValue{0.0f, 0.0f, 0.0f, 0.0f};
    float specularIntensity = 1.0f;
    Texture2D* normalTexture = nullptr;
    Texture2D* displaceTexture = nullptr;
    TextureCubemap* envMap = nullptr;
    Texture2D* glossTexture = nullptr;
    // 0 means no environment mapping.
    float envStrength = 0.0f;
    // True exactly when an ambient cube map is set.
    bool usesAmbientCubemap = false;
    float ambientStrength = 1.0f;
    TextureCubemap* ambientCubemap = nullptr;
    bool unlit = false;
    bool vertexLit = false;
    int blendMode = 1;
    float alpha = 1.0f;
    // Fragments with alpha at or below it are discarded; 1 discards nothing.
    float alphaDiscardLimit = 1.0f;
    bool waveEnabled = false;
    glm::vec3 waveAmplitude{0.0f};
    glm::vec3 waveLength{0.0f};
    glm::vec3 waveOffset{0.0f};
};
