#version 150
// Copies a texture unchanged: the frame's colour into a colour target, or its
// depth into a one-channel float target. Given a camera range (far beyond
// near) it writes instead the eye distance read from the depth sampler, for a
// target that wants depth in world units rather than the buffer's
// non-linear values. The plain copies leave the range at the GL's initial
// 0 and 0.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uDepthSampler;
uniform float uAlphaMultiplier;
uniform float uNearPlane;
uniform float uFarPlane;

// The copies never upload an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and leaves the copied alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

float EyeDistance(float depth) {
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

void main() {
    vec4 colour = texture2D(uDiffuseSampler, vTextureCoord);
    if (uFarPlane > uNearPlane) {
        float eyeDistance = EyeDistance(texture2D(uDepthSampler, vTextureCoord).r);
        colour = vec4(vec3(eyeDistance), 1.0);
    }
    gl_FragColor = vec4(colour.rgb, colour.a * AlphaScale());
}
