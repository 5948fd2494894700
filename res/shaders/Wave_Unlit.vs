#version 150
// Swaying plants drawn unlit: the wave bends the mesh here, the generated stage
// textures it and discards the transparent texels.

attribute vec3 aVertexPosition;
attribute vec2 aTextureCoord;

varying vec4 vPosition;
varying vec2 vTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;

uniform float uPerpendicularOffsetBaseLevel;
uniform float uPerpendicularOffsetTopLevel;
uniform float uPerpendicularOffsetMagnitude;
uniform vec3 uPerpendicularOffsetDirection;
uniform float uWaveMagnitude;
uniform vec3 uWaveDirection;
uniform vec3 uWaveFalloffAxis;
uniform float uWaveFalloffBase;
uniform float uWaveFalloffTop;
uniform float uSine;
uniform float uOffset;

// The plants' magnitudes are authored in tenths of a model unit.
const float WAVE_UNIT = 0.1;

// 0 below base, 1 above top, linear between; a band of no height is a plain step
// (the trees leave their sideways band at 0..0).
float ramp(float base, float top, float height)
{
    float span = top - base;
    if (abs(span) < 0.0001)
        return height >= base ? 1.0 : 0.0;
    return clamp((height - base) / span, 0.0, 1.0);
}

// Bends a model-space point: the root stays put and the tip moves most. The sway
// swings around a lean of uOffset; at phase pi (where a grab holds it) the plant
// leans fully towards uWaveDirection, which is the drag direction.
vec3 bend(vec3 p)
{
    float height = dot(p, uWaveFalloffAxis);
    float weight = ramp(uWaveFalloffBase, uWaveFalloffTop, height);
    float sway = uOffset - cos(uSine);
    vec3 lean = uWaveDirection * (uWaveMagnitude * sway * weight * weight);

    float band = ramp(uPerpendicularOffsetBaseLevel, uPerpendicularOffsetTopLevel, height);
    vec3 sideways = uPerpendicularOffsetDirection * (uPerpendicularOffsetMagnitude * band * sin(uSine));

    return p + (lean + sideways) * WAVE_UNIT;
}

void main()
{
    vPosition = uModelMatrix * vec4(bend(aVertexPosition), 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTextureCoord = aTextureCoord;
}
