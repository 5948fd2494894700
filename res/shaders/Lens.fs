#version 150
// A lens: its texture lit per pixel by the scene's lights; the texture's alpha and the
// material alpha let the glass show what lies behind.

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;

uniform vec3 uPointLightingPositions[10];
uniform vec3 uPointLightingColors[10];
uniform float uPointLightingInvRadii[10];
uniform float uPointLightDistanceOffset[10];
uniform int uPointLightCount;
uniform vec3 uDirectionalLightingDirections[10];
uniform vec3 uDirectionalLightingColors[10];
uniform int uDirectionalLightCount;
uniform vec3 uSpotLightingPositions[10];
uniform vec3 uSpotLightingDirections[10];
uniform vec3 uSpotLightingColors[10];
uniform float uSpotLightingInvRadii[10];
uniform float uSpotLightingCutoffs[10];
uniform float uSpotLightingOuterCutoffs[10];
uniform int uSpotLightCount;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.000001 ? v / len : vec3(0.0);
}

// One spot light; the band between the inner and the outer cut-off fades linearly.
vec3 spotLight(int i, vec3 position, vec3 normal)
{
    vec3 toSpot = uSpotLightingPositions[i] - position;
    float att = clamp(1.0 - uSpotLightingInvRadii[i] * length(toSpot), 0.0, 1.0);
    toSpot = safeNormalize(toSpot);
    float weighting = max(dot(normal, toSpot), 0.0);
    if (weighting <= 0.0)
        return vec3(0.0);
    float spotAngle = dot(-toSpot, safeNormalize(uSpotLightingDirections[i]));
    float innerCosine = cos(uSpotLightingCutoffs[i]);
    float outerCosine = cos(uSpotLightingOuterCutoffs[i]);
    if (spotAngle > innerCosine)
        return uSpotLightingColors[i] * weighting * att;
    if (spotAngle > outerCosine)
        return uSpotLightingColors[i] * weighting * att * (spotAngle - outerCosine) / (innerCosine - outerCosine);
    return vec3(0.0);
}

// The scene's lights at a world position, the same model as the generated material
// shaders: point lights (with their distance offset and a Phong highlight), directional
// and spot lights. The highlight is added to `highlight`.
vec3 sceneLighting(vec3 position, vec3 normal, vec3 eyeDirection,
                   vec3 specularColour, float shininess, inout vec3 highlight)
{
    // pow(0, 0) is undefined; a shininess of 0 would mean a flat highlight anyway.
    shininess = max(shininess, 0.001);
    vec3 weighting = vec3(0.0);
    for (int i = 0; i < min(10, max(max(uPointLightCount, uDirectionalLightCount), uSpotLightCount)); i++) {
        if (i < uPointLightCount) {
            vec3 toLight = uPointLightingPositions[i] - position;
            float distance = abs(length(toLight) - uPointLightDistanceOffset[i]);
            float att = clamp(1.0 - uPointLightingInvRadii[i] * distance, 0.0, 1.0);
            toLight = safeNormalize(toLight);
            weighting += uPointLightingColors[i] * max(dot(normal, toLight), 0.0) * att;
            vec3 reflection = reflect(-toLight, normal);
            highlight += specularColour * uPointLightingColors[i]
                       * pow(max(dot(reflection, eyeDirection), 0.0), shininess) * att;
        }
        if (i < uDirectionalLightCount)
            weighting += uDirectionalLightingColors[i] * max(dot(normal, uDirectionalLightingDirections[i]), 0.0);
        if (i < uSpotLightCount)
            weighting += spotLight(i, position, normal);
    }
    return weighting;
}

void main()
{
    vec4 texel = texture2D(uDiffuseSampler, vTextureCoord);
    vec3 normal = safeNormalize(vTransformedNormal);
    vec3 unusedHighlight = vec3(0.0);
    vec3 light = sceneLighting(vPosition.xyz, normal, vec3(0.0), vec3(0.0), 1.0, unusedHighlight);
    gl_FragColor = vec4(texel.rgb * light, texel.a * uAlphaMultiplier);
}
