#version 150
// Wavering text: the displacement texture's red and green, centred on 0.5,
// push each pixel of the picture up to uMagnitude screen pixels; the
// displacement's alpha weighs the push, so a map that is still empty leaves
// the picture in place. Tinted by the material colour and faded by its alpha.
varying vec2 vTextureCoord;
varying vec2 vUvPerPixel;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uDisplaceSampler;
uniform vec4 uDiffuseValue;
uniform float uAlphaMultiplier;
uniform float uMagnitude;

void main() {
    vec4 displacement = texture2D(uDisplaceSampler, vTextureCoord);
    vec2 push = (displacement.rg * 2.0 - 1.0) * displacement.a * uMagnitude * vUvPerPixel;
    vec4 colour = texture2D(uDiffuseSampler, vTextureCoord + push) * uDiffuseValue;
    colour.a *= uAlphaMultiplier;
    gl_FragColor = colour;
}
