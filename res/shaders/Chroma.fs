#version 150
// Chromatic aberration: red and blue are read from either side of each pixel,
// green from the pixel itself. The split grows from nothing at the screen's
// centre to 16 x uMagnitude pixels at its edges, plus uDirection x uMagnitude
// pixels in one fixed direction; a negative magnitude swaps the sides. The
// pass scales the magnitude with the window width, so the look holds at
// every size. Where the two sides differ, the fringe takes uTint.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform vec2 uScreenSize;
uniform float uMagnitude;
uniform vec2 uDirection;
uniform vec3 uTint;

// The pass never uploads an alpha multiplier to this program, so the GL's
// initial 0 means "not given" and leaves the frame's alpha alone.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

void main() {
    vec2 fromCentre = (vTextureCoord - 0.5) * 2.0;
    vec2 split = (fromCentre * 16.0 + uDirection) * uMagnitude / max(uScreenSize, vec2(1.0));

    vec4 centre = texture2D(uDiffuseSampler, vTextureCoord);
    vec4 outward = texture2D(uDiffuseSampler, vTextureCoord + split);
    vec4 inward = texture2D(uDiffuseSampler, vTextureCoord - split);

    vec3 colour = vec3(outward.r, centre.g, inward.b);
    colour += uTint * length(outward.rgb - inward.rgb);
    gl_FragColor = vec4(colour, centre.a * AlphaScale());
}
