#version 150
// A lit object of one colour with bands of "scanColor" travelling along its y axis.
// The bands repeat every "scanRepeat" model units and stand at "scanPosition"; a band
// is "scanSpread" units wide on each side of its centre and its edge softens with the
// power "scanFalloff". The band's line wobbles sideways: a sine around the object
// whose spatial frequency is "sineSpeed" (cycles per unit) and whose height is
// "sineMagnitude" x "sineSpeed" units; it rolls on as the band moves.

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec3 vModelPosition;

uniform vec4 uDiffuseValue;
uniform vec3 uSpecularValue;
uniform float uSpecularIntensity;
uniform vec3 uAmbientValue;
uniform vec3 uCameraPosition;
uniform float uAlphaMultiplier;
// A scan object given a texture shows it inside the bands, as strongly as its material
// alpha. Scan objects without a texture leave this unit empty, which reads black and
// adds nothing (and no alpha multiplier reaches them).
uniform sampler2D uBaseSampler;

uniform float uScanPosition;
uniform float uScanRepeat;
uniform float uScanSpread;
uniform vec4 uScanColor;
uniform float uScanFalloff;
uniform float uSineSpeed;
uniform float uSineMagnitude;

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

// Exponential-squared distance fog with a height fog over it: the same fog as the
// generated material shaders, so fogged scenes look alike whatever draws them. The
// falloff's sign says which side of uFogHeightStart clears: a positive one clears
// toward greater y, a negative one toward smaller y. A scene that sets no height fog
// keeps a start far beyond everything and a falloff of -1, so its height fog clears
// everywhere; clamping the falloff to a small positive value would turn that into a
// wall of fog (the black of a fogged exterior).
float fogVisibility(float worldHeight)
{
    if (uFogDensity <= 0.0)
        return 1.0;
    const float LOG2 = 1.442695;
    float z = gl_FragCoord.z / gl_FragCoord.w;
    float distanceFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);
    // Only a falloff of about 0 is kept off, with its sign: the fog then steps at the start.
    float falloff = abs(uFogHeightFalloff) < 0.0001 ? (uFogHeightFalloff < 0.0 ? -0.0001 : 0.0001)
                                                    : uFogHeightFalloff;
    float heightFactor = clamp((worldHeight - uFogHeightStart) / falloff, 0.0, 1.0);
    return min(distanceFactor, heightFactor);
}

vec4 applyFog(vec4 colour, float worldHeight)
{
    return mix(uFogColor, colour, fogVisibility(worldHeight));
}

const float TWO_PI = 6.2831853;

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

float bandStrength(vec3 p)
{
    float wobble = sin((p.x + p.z) * uSineSpeed * TWO_PI + uScanPosition) * uSineMagnitude * uSineSpeed;
    float period = max(abs(uScanRepeat), 0.0001);
    float phase = (p.y + wobble - uScanPosition) / period;
    float fromCentre = abs(fract(phase + 0.5) - 0.5) * period;
    float edge = clamp(1.0 - fromCentre / max(uScanSpread, 0.0001), 0.0, 1.0);
    return pow(edge, max(uScanFalloff, 0.001));
}

void main()
{
    vec3 normal = safeNormalize(vTransformedNormal);
    vec3 eyeDirection = safeNormalize(uCameraPosition - vPosition.xyz);
    vec3 highlight = vec3(0.0);
    vec3 light = sceneLighting(vPosition.xyz, normal, eyeDirection, uSpecularValue, uSpecularIntensity, highlight)
               + uAmbientValue;

    float band = bandStrength(vModelPosition) * uScanColor.a;
    vec3 pattern = texture2D(uBaseSampler, vec2(vModelPosition.x + vModelPosition.z, vModelPosition.y) * 0.1).rgb
                 * uAlphaMultiplier;
    vec3 colour = uDiffuseValue.rgb * light + highlight + uScanColor.rgb * band * (1.0 + pattern);
    float alpha = clamp(uDiffuseValue.a + band, 0.0, 1.0);
    gl_FragColor = applyFog(vec4(colour, alpha), vPosition.y);
}
