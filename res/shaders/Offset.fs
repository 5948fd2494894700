#version 150
// The diffuse texture shifted by a UV offset, for surfaces whose picture
// slides across them.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform vec2 uOffset;

void main() {
    vec4 colour = texture2D(uDiffuseSampler, vTextureCoord + uOffset);
    colour.a *= uAlphaMultiplier;
    gl_FragColor = colour;
}
