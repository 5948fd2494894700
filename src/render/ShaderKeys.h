#pragma once
#include <string>
#include <vector>

#include "render/ShaderFlags.h"

// The one vocabulary through which drawing code addresses a shader's
// uniforms and attributes. Constants rather than std::string globals, so
// they are usable from any static initialiser.
namespace ShaderKeys {

// Vertex attributes.
inline constexpr const char* VertexPositionAttribute = "vertexPositionAttribute";
inline constexpr const char* VertexNormalAttribute = "vertexNormalAttribute";
inline constexpr const char* TextureCoordAttribute = "textureCoordAttribute";
inline constexpr const char* TangentAttribute = "tangentAttribute";
// Matrices.
inline constexpr const char* NormalMatrixUniform = "normalMatrixUniform";
inline constexpr const char* ProjectionMatrixUniform = "projectionMatrixUniform";
inline constexpr const char* ViewMatrixUniform = "viewMatrixUniform";
inline constexpr const char* ModelMatrixUniform = "modelMatrixUniform";
// Fog.
inline constexpr const char* FogHeightStart = "fogHeightStart";
inline constexpr const char* FogHeightFalloff = "fogHeightFalloff";
inline constexpr const char* FogDensity = "fogDensity";
inline constexpr const char* FogColor = "fogColor";
// Material.
inline constexpr const char* DiffuseSampler = "diffuseSampler";
inline constexpr const char* DiffuseValue = "diffuseValue";
inline constexpr const char* NormalSampler = "normalSampler";
inline constexpr const char* SpecularValue = "specularValue";
inline constexpr const char* EnvironmentSampler = "environmentSampler";
inline constexpr const char* GlossSampler = "glossSampler";
inline constexpr const char* EnvironmentStrength = "environmentStrength";
inline constexpr const char* SpecularIntensity = "specularIntensity";
inline constexpr const char* SpecularSampler = "specularSampler";
inline constexpr const char* AlphaMultiplier = "alphaMultiplier";
inline constexpr const char* AlphaLimit = "alphaLimit";
// Ambient and camera.
inline constexpr const char* AmbientSampler = "ambientSampler";
inline constexpr const char* AmbientStrength = "ambientStrength";
inline constexpr const char* AmbientColorUniform = "ambientColorUniform";
inline constexpr const char* CameraPositionUniform = "cameraPositionUniform";
// Lights.
inline constexpr const char* DirectionalLightCountUniform = "directionalLightCountUniform";
inline constexpr const char* DirectionalLightDirectionsUniform = "directionalLightDirectionsUniform";
inline constexpr const char* DirectionalLightColorsUniform = "directionalLightColorsUniform";
inline constexpr const char* PointLightCountUniform = "pointLightCountUniform";
inline constexpr const char* PointLightPositionsUniform = "pointLightPositionsUniform";
inline constexpr const char* PointLightColorsUniform = "pointLightColorsUniform";
inline constexpr const char* PointLightInvRadiiUniform = "pointLightInvRadiiUniform";
inline constexpr const char* PointLightDistanceOffsetUniform = "pointLightDistanceOffsetUniform";
inline constexpr const char* SpotLightPositionsUniform = "spotLightPositionsUniform";
inline constexpr const char* SpotLightDirectionsUniform = "spotLightDirectionsUniform";
inline constexpr const char* SpotLightColorsUniform = "spotLightColorsUniform";
inline constexpr const char* SpotLightInvRadiiUniform = "spotLightInvRadiiUniform";
inline constexpr const char* SpotLightCutoffsUniform = "spotLightCutoffsUniform";
inline constexpr const char* SpotLightOuterCutoffsUniform = "spotLightOuterCutoffsUniform";
inline constexpr const char* SpotLightCountUniform = "spotLightCountUniform";

// The GLSL identifier whose location is stored under a key: the key without
// a trailing "Uniform" or "Attribute", first letter upper-cased, after "u"
// (uniform) or "a" (attribute); a fixed list of keys is named otherwise.
std::string Identifier(const std::string& key, bool attribute);

// One row of the keys every shader receives by its flags, in mapping order.
struct StandardKey {
    const char* key;
    const char* identifier;
    bool attribute;
    bool (*applies)(const ShaderFlags& flags);
};
const std::vector<StandardKey>& StandardKeys();

// The further keys of particular shaders, mapped once all are linked.
struct EffectKey {
    std::string key;
    bool attribute;
};
struct EffectKeys {
    std::string shader;
    std::vector<EffectKey> keys;
};
const std::vector<EffectKeys>& EffectKeyTable();

}  // namespace ShaderKeys
