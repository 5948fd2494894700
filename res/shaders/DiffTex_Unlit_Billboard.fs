#version 150
// Camera-facing sprites: the texture as it is, no light and no fog, faded by
// the material's alpha.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;

void main() {
    vec4 colour = texture2D(uDiffuseSampler, vTextureCoord);
    colour.a *= uAlphaMultiplier;
    gl_FragColor = colour;
}
