#version 150
// Depth-aware depth of field along one direction: like "DOF", but a tap
// counts less the further its depth lies from this pixel's (by uDepthBias per
// unit of eye distance), so a sharp object does not bleed into the blurred
// background behind it, nor the background over its edges. uBlurAmount is
// the tap spacing in pixels at full blur along uBlurDirection; the blur
// reaches full strength one focus-range width past either end of the range.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the picture to blur
uniform sampler2D uBaseSampler;      // the sharp picture
uniform sampler2D uDepthSampler;
uniform float uAlphaMultiplier;
uniform float uBlurAmount;
uniform vec2 uBlurDirection;
uniform float uDepthBias;
uniform float uNearPlane;
uniform float uFarPlane;
uniform float uFocusStart;
uniform float uFocusEnd;
uniform vec2 uScreenSize;

const int TAPS = 4;

// Full-screen passes draw without uploading an alpha multiplier, so the GL's
// initial 0 means "not given" and leaves the alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

float EyeDistance(vec2 uv) {
    float ndc = texture2D(uDepthSampler, uv).r * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

void main() {
    float here = EyeDistance(vTextureCoord);
    float range = max(uFocusEnd - uFocusStart, 0.0001);
    float blur = clamp(max(uFocusStart - here, here - uFocusEnd) / range, 0.0, 1.0);

    vec2 tapStep = uBlurDirection * uBlurAmount * blur / max(uScreenSize, vec2(1.0));
    vec4 sum = texture2D(uDiffuseSampler, vTextureCoord);
    float weight = 1.0;
    for (int i = -TAPS; i <= TAPS; ++i) {
        if (i == 0) continue;
        vec2 uv = vTextureCoord + tapStep * float(i);
        float w = exp(-uDepthBias * abs(EyeDistance(uv) - here));
        sum += texture2D(uDiffuseSampler, uv) * w;
        weight += w;
    }
    vec4 blurred = sum / weight;

    vec4 sharp = texture2D(uBaseSampler, vTextureCoord);
    gl_FragColor = vec4(mix(sharp.rgb, blurred.rgb, blur), sharp.a * AlphaScale());
}
