#version 150
// Depth of field. Each pixel gathers the frame over a disc whose size grows
// with the pixel's distance outside the in-focus range [uNdofstart,
// uFdofstart]: zero inside it, full blur uFalloff units beyond either end.
// Bright samples outweigh dull ones, so highlights open into discs the way
// they do through a lens.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uDepthSampler;
uniform float uAlphaMultiplier;
uniform vec2 uScreenSize;
uniform float uNdofstart;
uniform float uFdofstart;
uniform float uFalloff;
uniform float uMaxBlur;     // pixels between the disc's rings at full blur
uniform float uThreshold;   // luma above which a sample counts as a highlight
uniform float uGain;        // how strongly a highlight outweighs the rest
uniform float uBias;        // 0 weighs the disc evenly, 1 leans on its rim
uniform float uNearPlane;
uniform float uFarPlane;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);
const int RINGS = 3;
const int SAMPLES_PER_RING_STEP = 6;
const float TWO_PI = 6.2831853;

// The passes never upload an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and leaves the frame's alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

// Distance from the eye of what the depth buffer holds at this pixel.
float EyeDistance(float depth) {
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * uNearPlane * uFarPlane / (uFarPlane + uNearPlane - ndc * (uFarPlane - uNearPlane));
}

void main() {
    // The frame and the target share their size: the centre is a whole
    // texel, read without filtering.
    vec4 centre = texelFetch(uDiffuseSampler, ivec2(vTextureCoord * vec2(textureSize(uDiffuseSampler, 0))), 0);
    vec3 colour = centre.rgb;

    // The costly parts sit in loops rather than behind ifs (see FXAA.fs).
    // Without
    // a blur amount no pixel blurs, whatever its depth, and nothing past the
    // centre is read; where the disc has no radius the taps would all read
    // the centre again, and are skipped.
    int blurring = uMaxBlur > 0.0 ? 1 : 0;
    for (int pass = 0; pass < blurring; ++pass) {
        float eyeDistance = EyeDistance(texture2D(uDepthSampler, vTextureCoord).r);

        float falloff = max(uFalloff, 0.0001);
        float blur = 0.0;
        if (eyeDistance < uNdofstart)
            blur = (uNdofstart - eyeDistance) / falloff;
        else if (eyeDistance > uFdofstart)
            blur = (eyeDistance - uFdofstart) / falloff;
        blur = clamp(blur, 0.0, 1.0);

        float radius = uMaxBlur * blur;
        int rings = radius > 0.0 ? RINGS : 0;
        vec2 ringStep = radius / max(uScreenSize, vec2(1.0));
        vec3 sum = centre.rgb;
        float weight = 1.0;
        for (int ring = 1; ring <= rings; ++ring) {
            int samples = ring * SAMPLES_PER_RING_STEP;
            float ringWeight = mix(1.0, float(ring) / float(RINGS), uBias);
            for (int i = 0; i < samples; ++i) {
                float angle = TWO_PI * float(i) / float(samples);
                vec2 offset = vec2(cos(angle), sin(angle)) * float(ring) * ringStep;
                vec3 tap = texture2D(uDiffuseSampler, vTextureCoord + offset).rgb;
                float highlight = max(dot(tap, LUMA) - uThreshold, 0.0) * uGain * blur;
                float w = ringWeight * (1.0 + highlight);
                sum += tap * w;
                weight += w;
            }
        }
        colour = sum / weight;
    }

    gl_FragColor = vec4(colour, centre.a * AlphaScale());
}
