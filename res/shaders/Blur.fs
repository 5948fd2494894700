#version 150
// One direction of a separable blur, run twice (across, then up) for the glow
// layer. Taps lie uBlurAmount apart (in UV) along uBlurDirection, four on
// each side, weighted exp(-uFalloff * i * i): 0 gives an even box, larger
// values a tighter bell. The blur spreads the picture without ever dimming
// the base beneath it (the frame itself unless a base is bound), so a white
// silhouette keeps its full-strength core and grows a soft halo; that halo is
// what pulls the gamepad cursor in from around an object.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uBaseSampler;
uniform float uAlphaMultiplier;
uniform float uBlurAmount;
uniform vec2 uBlurDirection;
uniform float uFalloff;

const int TAPS = 4;

// The glow pass never uploads an alpha multiplier to this program, so the
// GL's initial 0 means "not given".
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

void main() {
    vec4 sum = texture2D(uDiffuseSampler, vTextureCoord);
    float weight = 1.0;
    // exp(-f i^2) for i = 1 to 4 from one exponential: e, e^4, e^9, e^16.
    float e1 = exp(-uFalloff);
    float e2 = e1 * e1;
    float e4 = e2 * e2;
    float weights[TAPS] = float[TAPS](e1, e4, e4 * e4 * e1, e4 * e4 * e4 * e4);
    vec2 step = uBlurDirection * uBlurAmount;
    for (int i = 1; i <= TAPS; ++i) {
        float w = weights[i - 1];
        vec2 offset = step * float(i);
        sum += (texture2D(uDiffuseSampler, vTextureCoord + offset) +
                texture2D(uDiffuseSampler, vTextureCoord - offset)) * w;
        weight += 2.0 * w;
    }
    vec4 colour = max(sum / weight, texture2D(uBaseSampler, vTextureCoord));
    colour.a *= AlphaScale();
    gl_FragColor = colour;
}
