#version 150
// A texture with a colour key: texels of pure magenta become transparent, with
// a short soft edge so that filtered texels next to the key do not leave a
// magenta fringe.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;

const vec3 KEY = vec3(1.0, 0.0, 1.0);

void main() {
    vec4 colour = texture2D(uDiffuseSampler, vTextureCoord);
    float keep = smoothstep(0.05, 0.3, distance(colour.rgb, KEY));
    colour.a *= keep * uAlphaMultiplier;
    gl_FragColor = colour;
}
