#version 150
// Open water (rivers, lakes): the surface rises and falls with two crossing sines and
// the relief of its own texture, and the texture scrolls. The generated stage lights it
// with a specular highlight, so the normal is tilted with the slope of the swell.
//
// The swell runs over the texture coordinates, which the surfaces scale to the number
// of texture repeats; the wavelengths are counted in those repeats. The plane lies in
// x-z with u along x and v along z.

attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec2 aTextureCoord;

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform mat3 uNormalMatrix;

uniform float uSineOffsetX;
uniform float uSineOffsetY;
uniform float uOffsetX;
uniform float uOffsetY;
uniform float uSineWavelengthX;
uniform float uSineWavelengthY;
uniform float uVerticalMagnitude;
// Height detail; nothing binds another texture to it, so it reads the surface's own
// texture on unit 0.
uniform sampler2D uBaseSampler;

const float TWO_PI = 6.2831853;

void main()
{
    vec2 uv = aTextureCoord;
    vTextureCoord = uv + vec2(uOffsetX, uOffsetY);

    vec2 k = TWO_PI / max(abs(vec2(uSineWavelengthX, uSineWavelengthY)), vec2(0.0001));
    vec2 phase = uv * k + vec2(uSineOffsetX, uSineOffsetY);
    float swell = sin(phase.x) * cos(phase.y);
    float relief = texture2D(uBaseSampler, vTextureCoord).r - 0.5;
    float height = uVerticalMagnitude * (swell + relief);

    // Slope of the sines only: the texture relief is too fine to steer the highlight.
    vec2 slope = uVerticalMagnitude * k * vec2(cos(phase.x) * cos(phase.y), -sin(phase.x) * sin(phase.y));
    vec3 normal = aVertexNormal - vec3(slope.x, 0.0, slope.y);

    vPosition = uModelMatrix * vec4(aVertexPosition + aVertexNormal * height, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTransformedNormal = uNormalMatrix * normal;
}
