#version 150
// Gems: the lit, fogged texture-times-colour of the material shaders, shifted
// by uTexCoordOffset, with a sparkle: a second, finer layer of the texture
// (the base texture, the gem's own unless another is bound) that slides the
// other way and with the facet's normal, lighting up a few facets at a time
// as the gem turns. The lighting is the renderer's per-pixel model.
varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;

uniform vec4 uDiffuseValue;
uniform sampler2D uBaseSampler;
uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform vec3 uAmbientValue;
uniform vec2 uTexCoordOffset;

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

vec3 LightWeighting(vec3 normal) {
    vec3 weighting = vec3(0.0);
    for (int i = 0; i < min(10, max(max(uPointLightCount, uDirectionalLightCount), uSpotLightCount)); i++) {
        if (i < uPointLightCount) {
            vec3 toLight = uPointLightingPositions[i] - vPosition.xyz;
            float lightDistance = abs(length(toLight) - uPointLightDistanceOffset[i]);
            float att = clamp(1.0 - uPointLightingInvRadii[i] * lightDistance, 0.0, 1.0);
            weighting += uPointLightingColors[i] * max(dot(normal, normalize(toLight)), 0.0) * att;
        }
        if (i < uDirectionalLightCount) {
            weighting += uDirectionalLightingColors[i] * max(dot(normal, uDirectionalLightingDirections[i]), 0.0);
        }
        if (i < uSpotLightCount) {
            vec3 toSpot = uSpotLightingPositions[i] - vPosition.xyz;
            float att = clamp(1.0 - uSpotLightingInvRadii[i] * length(toSpot), 0.0, 1.0);
            toSpot = normalize(toSpot);
            float facing = max(dot(normal, toSpot), 0.0);
            float spotAngle = dot(-toSpot, normalize(uSpotLightingDirections[i]));
            if (facing > 0.0) {
                float innerCosine = cos(uSpotLightingCutoffs[i]);
                float outerCosine = cos(uSpotLightingOuterCutoffs[i]);
                if (spotAngle > innerCosine) {
                    weighting += uSpotLightingColors[i] * facing * att;
                } else if (spotAngle > outerCosine) {
                    float falloff = (spotAngle - outerCosine) / (innerCosine - outerCosine);
                    weighting += uSpotLightingColors[i] * facing * falloff * att;
                }
            }
        }
    }
    return weighting;
}

void main() {
    vec3 normal = normalize(vTransformedNormal);
    vec3 light = LightWeighting(normal) + uAmbientValue;

    vec4 textureColor = texture2D(uDiffuseSampler, vTextureCoord + uTexCoordOffset);
    vec4 colour = vec4(textureColor.rgb * light, textureColor.a) * vec4(uDiffuseValue.rgb, 1.0);

    vec3 sparkle = texture2D(uBaseSampler, vTextureCoord * 2.0 - uTexCoordOffset + normal.xy * 0.25).rgb;
    colour.rgb += sparkle * sparkle * sparkle * light * 0.5;
    colour.a *= uAlphaMultiplier;

    if (uFogDensity > 0.0) {
        const float LOG2 = 1.442695;
        float z = gl_FragCoord.z / gl_FragCoord.w;
        float fogFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);
        float heightFogFactor = clamp((vPosition.y - uFogHeightStart) / uFogHeightFalloff, 0.0, 1.0);
        colour = mix(uFogColor, colour, min(fogFactor, heightFogFactor));
    }
    gl_FragColor = colour;
}
