#version 150
// A wipe from colour B to colour A through a warped noise field, for the warp
// transition and the main menu's backdrop. The diffuse texture is a
// displacement map: its red channel is the field, red and green together warp
// the field's own coordinates. The wipe follows uMagnitude: at 0.5 or below
// colour B shows everywhere, at 4 or above colour A; in between, A takes the
// field's low values first. So the warp transition (5.5 down to 0.5 coming
// in, the reverse going out) uncovers or covers the state with colour A over
// a transparent B, and the backdrop (-1 up to 4) floods its old colour with
// the new one.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform float uMagnitude;
uniform vec2 uScreenSize;
uniform vec4 uColorA;
uniform vec4 uColorB;

// The backdrop never uploads an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and keeps the colours' own alpha.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

void main() {
    // Fill the screen with the middle of the map at its own proportions
    // (square map, crop the long side). Without a screen size the map is
    // stretched over the screen.
    vec2 fit = vec2(1.0);
    if (uScreenSize.x > 0.0 && uScreenSize.y > 0.0)
        fit = uScreenSize / max(uScreenSize.x, uScreenSize.y);
    vec2 uv = (vTextureCoord - 0.5) * fit + 0.5;

    // The warp deepens as the wipe runs, so the front swirls while it moves.
    float warp = 0.04 * clamp(uMagnitude, 0.0, 5.5);
    vec2 swirl = texture2D(uDiffuseSampler, uv).rg * 2.0 - 1.0;
    float field = texture2D(uDiffuseSampler, uv + swirl * warp).r;

    float front = 0.5 + 2.5 * field;
    float cover = smoothstep(front, front + 1.0, uMagnitude);

    vec4 colour = mix(uColorB, uColorA, cover);
    colour.a *= AlphaScale();
    gl_FragColor = colour;
}
