#version 150
// Indoor water, drawn additively: a coarse and a fine normal map drift against each
// other and their combined ripples catch the lights, above all as highlights. The fine
// map repeats three times as often as the coarse one.

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;
varying vec4 vTangent;

uniform vec4 uDiffuseValue;
uniform vec3 uSpecularValue;
uniform float uSpecularIntensity;
uniform sampler2D uNormalSampler;
uniform sampler2D uSecondaryNormalSampler;
uniform vec2 uCoarseNormalMapOffset;
uniform vec2 uFineNormalMapOffset;
uniform vec3 uAmbientValue;
uniform vec3 uCameraPosition;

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

uniform vec4 uFogColor;
uniform float uFogDensity;
uniform float uFogHeightStart;
uniform float uFogHeightFalloff;

// Exponential-squared distance fog, thickening below uFogHeightStart: the same fog as
// the generated material shaders, so fogged scenes look alike whatever draws them.
float fogVisibility(float worldHeight)
{
    if (uFogDensity <= 0.0)
        return 1.0;
    const float LOG2 = 1.442695;
    float z = gl_FragCoord.z / gl_FragCoord.w;
    float distanceFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);
    // A falloff's sign says which side of the start clears (a scene without height fog
    // keeps a falloff of -1 and a start beyond everything: clear everywhere); only a
    // falloff of about 0 is kept off, with its sign.
    float falloff = abs(uFogHeightFalloff) < 0.0001 ? (uFogHeightFalloff < 0.0 ? -0.0001 : 0.0001)
                                                    : uFogHeightFalloff;
    float heightFactor = clamp((worldHeight - uFogHeightStart) / falloff, 0.0, 1.0);
    return min(distanceFactor, heightFactor);
}

vec4 applyFog(vec4 colour, float worldHeight)
{
    return mix(uFogColor, colour, fogVisibility(worldHeight));
}

const float FINE_REPEAT = 3.0;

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

// Tangent-space normal to world space. Without tangents (none bound) the surface stays flat.
vec3 perturbNormal(vec3 normal, vec4 tangent, vec3 tangentNormal)
{
    vec3 t = tangent.xyz - normal * dot(normal, tangent.xyz);
    if (dot(t, t) < 0.00000001)
        return normal;
    t = normalize(t);
    vec3 b = cross(normal, t) * (tangent.w < 0.0 ? -1.0 : 1.0);
    return safeNormalize(t * tangentNormal.x + b * tangentNormal.y + normal * tangentNormal.z);
}

void main()
{
    vec3 coarse = texture2D(uNormalSampler, vTextureCoord + uCoarseNormalMapOffset).rgb * 2.0 - 1.0;
    vec3 fine = texture2D(uSecondaryNormalSampler, vTextureCoord * FINE_REPEAT + uFineNormalMapOffset).rgb * 2.0 - 1.0;
    // Adds the two slopes and keeps the flatter of the two heights.
    vec3 ripple = vec3(coarse.xy + fine.xy, coarse.z * fine.z);

    vec3 normal = perturbNormal(safeNormalize(vTransformedNormal), vTangent, safeNormalize(ripple));
    vec3 eyeDirection = safeNormalize(uCameraPosition - vPosition.xyz);
    vec3 highlight = vec3(0.0);
    vec3 light = sceneLighting(vPosition.xyz, normal, eyeDirection, uSpecularValue, uSpecularIntensity, highlight)
               + uAmbientValue;
    vec3 colour = uDiffuseValue.rgb * light + highlight;

    // Drawn additively: in fog the surface turns towards the fog colour and gives out
    // less, so a distant surface adds nothing on top of the fog already there.
    float visibility = fogVisibility(vPosition.y);
    gl_FragColor = vec4(mix(uFogColor.rgb, colour, visibility), uDiffuseValue.a * visibility);
}
