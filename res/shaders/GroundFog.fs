#version 150
// Ground fog: the fog colour over a translucent cover taken from the fog texture. Two
// layers drift past each other for depth: the main one by "textureOffset", a second one
// at half the scale and half the speed the other way. Nothing binds a texture of its own
// to the second layer's sampler, so it reads the fog texture on unit 0 as well. The
// texture runs from the bottom of each wall (v = 0) to its top and carries the fog's
// height profile itself.

varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uBaseSampler;
uniform vec4 uDiffuseValue;
uniform float uAlphaMultiplier;
uniform vec2 uTextureOffset;

// How much a texel covers: its alpha for a white fog with an alpha mask, its brightness
// for an opaque grey one.
float cover(vec4 texel)
{
    return texel.a * dot(texel.rgb, vec3(1.0 / 3.0));
}

void main()
{
    vec2 near = vTextureCoord + uTextureOffset;
    vec2 far = vec2(0.5 * (vTextureCoord.x - uTextureOffset.x) + 0.37, vTextureCoord.y);
    float density = mix(cover(texture2D(uDiffuseSampler, near)), cover(texture2D(uBaseSampler, far)), 0.35);
    gl_FragColor = vec4(uDiffuseValue.rgb, uDiffuseValue.a * uAlphaMultiplier * density);
}
