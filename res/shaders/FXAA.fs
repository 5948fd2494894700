#version 150
// Fast approximate antialiasing: where the four diagonal neighbours show a
// luma edge, finds its direction from them and averages the frame along
// that edge, falling back to the narrower average when the wider one
// reaches past the local luma range (it would smear a neighbouring edge
// into this one). Writes only those pixels: the target already holds the
// frame.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform float uTargetWidth;
uniform float uTargetHeight;
uniform float m_SpanMax;
uniform float m_ReduceMul;
uniform float m_ReduceMin;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

// The passes never upload an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and leaves the frame's alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

vec3 Frame(vec2 uv) {
    return texture2D(uDiffuseSampler, uv).rgb;
}

// The centre and its diagonal neighbours fall on texel centres (the frame
// and the target share their size): read whole texels, which skips the
// filtering, clamped at the frame's edges as the filtered reads were.
vec4 Texel(ivec2 at, ivec2 offset, ivec2 size) {
    return texelFetch(uDiffuseSampler, clamp(at + offset, ivec2(0), size - 1), 0);
}

void main() {
    vec2 texel = 1.0 / max(vec2(uTargetWidth, uTargetHeight), vec2(1.0));
    ivec2 size = textureSize(uDiffuseSampler, 0);
    ivec2 at = ivec2(vTextureCoord * vec2(size));
    vec4 centre = Texel(at, ivec2(0, 0), size);

    float lumaNW = dot(Texel(at, ivec2(-1, -1), size).rgb, LUMA);
    float lumaNE = dot(Texel(at, ivec2(1, -1), size).rgb, LUMA);
    float lumaSW = dot(Texel(at, ivec2(-1, 1), size).rgb, LUMA);
    float lumaSE = dot(Texel(at, ivec2(1, 1), size).rgb, LUMA);
    float lumaM = dot(centre.rgb, LUMA);

    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

    // Pixels without an edge worth smoothing (the usual thresholds: a 32nd
    // absolute, an 8th of the brightest) keep their colour, which the pass
    // has copied into the target before it draws: they are dropped. A block
    // of pixels that all drop costs only these five reads; a software
    // rasterizer runs everything else of the shader for any block that
    // keeps a pixel, whatever branch or loop it sits in.
    if (lumaMax - lumaMin < max(1.0 / 32.0, lumaMax / 8.0)) discard;

    vec2 direction = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));

    // Flat regions give a tiny direction; the reduction keeps it from being
    // blown up to the full span by the division below.
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * m_ReduceMul, m_ReduceMin);
    float inverseMin = 1.0 / (min(abs(direction.x), abs(direction.y)) + reduce);
    direction = clamp(direction * inverseMin, vec2(-m_SpanMax), vec2(m_SpanMax)) * texel;

    vec3 narrow = 0.5 * (Frame(vTextureCoord + direction * (1.0 / 3.0 - 0.5)) +
                         Frame(vTextureCoord + direction * (2.0 / 3.0 - 0.5)));
    vec3 wide = narrow * 0.5 + 0.25 * (Frame(vTextureCoord - direction * 0.5) +
                                       Frame(vTextureCoord + direction * 0.5));

    float lumaWide = dot(wide, LUMA);
    vec3 colour = (lumaWide < lumaMin || lumaWide > lumaMax) ? narrow : wide;

    gl_FragColor = vec4(colour, centre.a * AlphaScale());
}
