#version 150
// Pushes each pixel of the input by a displacement map: the base texture's
// red and green, centred on 0.5, give the direction, uMagnitude the reach in
// pixels of the input, uOffset scrolls the map. Serves the screen
// displacement pass, the gamepad cursor's ring and the in-world prompts.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the picture to displace
uniform sampler2D uBaseSampler;      // the displacement map
uniform float uAlphaMultiplier;
uniform vec2 uMagnitude;
uniform vec2 uOffset;
uniform vec2 uScreenSize;            // pixel size of the picture

void main() {
    // The offset grows without bound; the map repeats.
    vec2 push = texture2D(uBaseSampler, fract(vTextureCoord + uOffset)).rg * 2.0 - 1.0;
    vec2 uv = vTextureCoord + push * uMagnitude / max(uScreenSize, vec2(1.0));
    vec4 colour = texture2D(uDiffuseSampler, uv);
    colour.a *= uAlphaMultiplier;
    gl_FragColor = colour;
}
