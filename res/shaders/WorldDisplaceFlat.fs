#version 150
// The picture behind the surface, pushed by the displacement texture as far as the
// water is deep: over the first "depthFalloff" eye units of water behind the surface
// the view goes from the unmoved picture to the fully pushed one, so shallow edges
// meet the ground without a seam. Tinted by the surface's colour, with the highlights
// of the point lights, fogged; the material alpha blends it over the frame.

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;
varying vec4 vTangent;

// The frame drawn so far, copied before this pass, and the surface's scrolling
// displacement texture.
uniform sampler2D uDiffuseSampler;
uniform sampler2D uDisplaceSampler;
uniform float uMagnitude;
uniform vec2 uScreenSize;
uniform float uAlphaMultiplier;
uniform vec4 uDiffuseValue;
uniform vec3 uSpecularValue;
uniform float uSpecularIntensity;
uniform vec3 uAmbientValue;
uniform vec3 uCameraPosition;
// The unmoved picture. Nothing binds a texture of its own here, so it reads the frame
// copy on unit 0.
uniform sampler2D uBaseSampler;
uniform sampler2D uDepthSampler;
uniform float uNearPlane;
uniform float uFarPlane;
uniform float uDepthFalloff;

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

const float RIPPLE_TILT = 0.25;

vec2 screenSize()
{
    return max(uScreenSize, vec2(1.0));
}

// The displacement texture's red and green, centred on mid-grey: how far the picture
// behind is pushed, -1..1 of the magnitude (in pixels) on each screen axis.
vec2 displacement()
{
    return texture2D(uDisplaceSampler, vTextureCoord).rg * 2.0 - 1.0;
}

// The picture behind the surface, seen through it.
vec3 refracted(vec2 push)
{
    vec2 uv = gl_FragCoord.xy / screenSize() + push * uMagnitude / screenSize();
    return texture2D(uDiffuseSampler, clamp(uv, 0.0, 1.0)).rgb;
}

// The same push tilts the normal a little, so highlights ripple with the picture.
// Without tangents (none bound) the normal stays as it is.
vec3 rippledNormal(vec3 normal, vec4 tangent, vec2 push)
{
    vec3 t = tangent.xyz - normal * dot(normal, tangent.xyz);
    if (dot(t, t) < 0.00000001)
        return normal;
    t = normalize(t);
    vec3 b = cross(normal, t) * (tangent.w < 0.0 ? -1.0 : 1.0);
    return safeNormalize(normal + (t * push.x + b * push.y) * RIPPLE_TILT);
}

// The diffuse colour's alpha says how much of the surface itself shows: it tints the
// picture behind and scatters a little of the scene's light. A transparent colour
// leaves a clear refraction.
vec3 surfaceColour(vec3 behind, vec3 light)
{
    vec3 tint = mix(vec3(1.0), uDiffuseValue.rgb, uDiffuseValue.a);
    return behind * tint + uDiffuseValue.rgb * light * (0.25 * uDiffuseValue.a);
}

// Eye distance from a depth-buffer value. The scene's depth copy holds the raw depth
// buffer; without planes (never set) the raw value is kept, which still grows with
// the distance.
float eyeDepth(float depth)
{
    if (uFarPlane <= uNearPlane)
        return depth;
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

// Thickness of water between this fragment and the scene behind it, in eye units.
float thicknessBehind()
{
    vec2 uv = gl_FragCoord.xy / screenSize();
    return eyeDepth(texture2D(uDepthSampler, uv).r) - eyeDepth(gl_FragCoord.z);
}

void main()
{
    float depthShare = clamp(thicknessBehind() / max(uDepthFalloff, 0.0001), 0.0, 1.0);
    vec2 push = displacement();
    vec3 still = texture2D(uBaseSampler, gl_FragCoord.xy / screenSize()).rgb;
    vec3 behind = mix(still, refracted(push), depthShare);

    vec3 normal = rippledNormal(safeNormalize(vTransformedNormal), vTangent, push * depthShare);
    vec3 eyeDirection = safeNormalize(uCameraPosition - vPosition.xyz);
    vec3 highlight = vec3(0.0);
    vec3 light = sceneLighting(vPosition.xyz, normal, eyeDirection, uSpecularValue, uSpecularIntensity, highlight)
               + uAmbientValue;
    vec3 colour = surfaceColour(behind, light) + highlight;
    gl_FragColor = applyFog(vec4(colour, uAlphaMultiplier), vPosition.y);
}
