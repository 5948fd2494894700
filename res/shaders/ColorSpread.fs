#version 150
// A colour that spreads out from the eye through the scene: everything nearer
// than the front turns to a monochrome of uTint. uProgress places the front
// the way the depth buffer measures distance (0 at the near plane, 1 at the
// far plane), so equal steps of progress reach ever further, and at 1 the
// whole frame, sky included, is covered. Two running waves ripple the front
// across the screen.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the frame
uniform sampler2D uDepthSampler;     // its depth
uniform float uAlphaMultiplier;
uniform vec3 uTint;
uniform float uProgress;
uniform float uNearPlane;
uniform float uFarPlane;
uniform float uHorizontalWaveTime;
uniform float uVerticalWaveTime;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

// The pass never uploads an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and leaves the frame's alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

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

void main() {
    vec4 frame = texture2D(uDiffuseSampler, vTextureCoord);
    vec3 toned = vec3(dot(frame.rgb, LUMA)) * uTint;
    gl_FragColor = vec4(mix(frame.rgb, toned, Covered()), frame.a * AlphaScale());
}
