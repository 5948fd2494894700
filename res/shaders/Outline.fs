#version 150
// The outline's colour, optionally broken by the mask texture: a pattern
// fixed to the screen (square, four repeats up the screen's height) that
// scrolls with uTime, so a masked outline marches around the object. The
// mask's brightness and alpha both gate the outline.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the mask
uniform vec4 uDiffuseValue;
uniform float uAlphaMultiplier;
uniform int uUseMask;
uniform float uTime;
uniform vec2 uScreenSize;

// The outline draw never uploads an alpha multiplier to this program, so the
// GL's initial 0 means "not given" and keeps the outline colour's alpha.
float AlphaScale() {
    return uAlphaMultiplier > 0.0 ? uAlphaMultiplier : 1.0;
}

void main() {
    vec4 colour = uDiffuseValue;
    if (uUseMask != 0) {
        vec2 screen = gl_FragCoord.xy / max(uScreenSize, vec2(1.0));
        screen.x *= uScreenSize.x / max(uScreenSize.y, 1.0);
        vec2 st = screen * 4.0 + vec2(uTime * 0.25, uTime * 0.125) + vTextureCoord;
        vec4 mask = texture2D(uDiffuseSampler, st);
        colour.a *= mask.r * mask.a;
    }
    colour.a *= AlphaScale();
    gl_FragColor = colour;
}
