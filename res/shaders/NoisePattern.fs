#version 150
// Film grain: the grain texture repeated uScale times across the screen and
// jumped to a new place by every new uSeed, so the grain never stands still;
// uOffset shifts it further (in texture widths). Texel centres are read, so
// the grain stays crisp and repeats without a seam. The colour is the grain;
// uAlpha is how much of it the blend lets through.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform float uSeed;
uniform float uScale;
uniform vec2 uOffset;
uniform float uAlpha;

// The pass never uploads an alpha multiplier to this program, so the GL's
// initial 0 means "not given".
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

void main() {
    ivec2 whole = textureSize(uDiffuseSampler, 0);
    vec2 size = vec2(whole);
    vec2 jump = fract(uSeed * vec2(1.0, 61.0));
    vec2 texel = floor((vTextureCoord * uScale + uOffset + jump) * size);
    // A whole texel needs no filtering.
    vec3 grain = texelFetch(uDiffuseSampler, clamp(ivec2(mod(texel, size)), ivec2(0), whole - 1), 0).rgb;
    gl_FragColor = vec4(grain, clamp(uAlpha, 0.0, 1.0) * AlphaScale());
}
