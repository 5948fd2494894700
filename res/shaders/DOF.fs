#version 150
// Depth of field along one direction (run once per axis): pixels nearer than
// uFocusStart or further than uFocusEnd are averaged along uBlurDirection,
// whose length is the UV step between taps at full blur; the blur grows to
// full over uFalloff units past either end of the range. In focus the sharp
// base picture shows (the frame itself unless a base is bound).
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the picture to blur
uniform sampler2D uBaseSampler;      // the sharp picture
uniform sampler2D uDepthSampler;
uniform float uAlphaMultiplier;
uniform float uFocusStart;
uniform float uFocusEnd;
uniform float uFalloff;
uniform vec2 uBlurDirection;
uniform float uNearPlane;
uniform float uFarPlane;

const int TAPS = 4;

// Full-screen passes draw without uploading an alpha multiplier, so the GL's
// initial 0 means "not given" and leaves the alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

float EyeDistance(float depth) {
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

void main() {
    float eyeDistance = EyeDistance(texture2D(uDepthSampler, vTextureCoord).r);
    float outside = max(uFocusStart - eyeDistance, eyeDistance - uFocusEnd);
    float blur = clamp(outside / max(uFalloff, 0.0001), 0.0, 1.0);

    vec4 sum = texture2D(uDiffuseSampler, vTextureCoord);
    for (int i = 1; i <= TAPS; ++i) {
        vec2 offset = uBlurDirection * float(i) * blur;
        sum += texture2D(uDiffuseSampler, vTextureCoord + offset) +
               texture2D(uDiffuseSampler, vTextureCoord - offset);
    }
    vec4 blurred = sum / float(2 * TAPS + 1);

    vec4 sharp = texture2D(uBaseSampler, vTextureCoord);
    vec4 colour = vec4(mix(sharp.rgb, blurred.rgb, blur), sharp.a * AlphaScale());
    gl_FragColor = colour;
}
