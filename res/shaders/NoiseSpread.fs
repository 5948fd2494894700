#version 150
// The world dissolving into static, spreading out from the eye: behind the
// front the frame shivers apart and gives way to grain. uProgress places the
// front the way the depth buffer measures distance (0 at the near plane, 1 at
// the far plane), so equal steps of progress reach ever further, and at 1 the
// whole frame, sky included, is covered. Two running waves ripple the front
// across the screen. uAlphaMultiplier is how much grain replaces the world
// behind the front; the base texture is the untouched picture in front of it
// (the pass leaves it on the frame itself).
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the frame, to be shaken apart
uniform sampler2D uBaseSampler;      // the picture in front of the spread
uniform sampler2D uDepthSampler;
uniform float uAlphaMultiplier;
uniform float uProgress;
uniform float uNearPlane;
uniform float uFarPlane;
uniform float uHorizontalWaveTime;
uniform float uVerticalWaveTime;
uniform float uSeed;

float EyeDistance(float depth) {
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

// 1 where the spread has arrived, 0 where it has not, soft at the front.
float Covered() {
    float progress = clamp(uProgress, 0.0, 1.0);
    float reach = 1.0 / (1.0 / uNearPlane - progress * (1.0 / uNearPlane - 1.0 / uFarPlane));
    float ripple = 0.5 + 0.25 * sin(vTextureCoord.x * 14.0 + uHorizontalWaveTime * 3.0) +
                   0.25 * sin(vTextureCoord.y * 10.0 + uVerticalWaveTime * 3.0);
    reach *= 1.0 + 0.2 * ripple;
    float eyeDistance = EyeDistance(texture2D(uDepthSampler, vTextureCoord).r);
    return 1.0 - smoothstep(reach, reach * 1.1, eyeDistance);
}

// An integer hash: well mixed, and the same on every driver.
float Hash(uvec3 p) {
    uint h = p.x * 374761393u + p.y * 668265263u + p.z * 2246822519u;
    h = (h ^ (h >> 13u)) * 1274126177u;
    h ^= h >> 16u;
    return float(h) / 4294967296.0;
}

void main() {
    vec4 base = texture2D(uBaseSampler, vTextureCoord);
    float covered = Covered();

    uint seed = uint(clamp(uSeed, 0.0, 1.0) * 16777215.0);
    uvec2 pixel = uvec2(gl_FragCoord.xy);
    float grain = Hash(uvec3(pixel, seed));
    vec2 shake = vec2(Hash(uvec3(pixel, seed + 1u)), Hash(uvec3(pixel, seed + 2u))) - 0.5;

    vec3 shaken = texture2D(uDiffuseSampler, vTextureCoord + shake * 0.02 * covered).rgb;
    vec3 dissolved = mix(shaken, vec3(grain), clamp(uAlphaMultiplier, 0.0, 1.0));
    gl_FragColor = vec4(mix(base.rgb, dissolved, covered), base.a);
}
