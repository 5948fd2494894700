#version 150
// A breathing textured object drawn without light.

attribute vec3 aVertexPosition;
attribute vec2 aTextureCoord;

varying vec4 vPosition;
varying vec2 vTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;

uniform vec3 uWaveAmplitude;
uniform vec3 uWaveOffset;
uniform vec3 uWavelength;

// The breathing of the world: each axis swells along a sine running over another axis,
// so a shape ripples slowly instead of pulsing as a whole. Amplitude and wavelength
// come in model units (already divided by the entity's scale), the offset is the
// scene's breathing clock. A wavelength of 0 is held off to avoid dividing by it.
vec3 breathe(vec3 p)
{
    vec3 phase = vec3(p.y, p.z, p.x) / max(abs(uWavelength), vec3(0.0001)) + uWaveOffset;
    return p + uWaveAmplitude * sin(phase);
}

void main()
{
    vPosition = uModelMatrix * vec4(breathe(aVertexPosition), 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTextureCoord = aTextureCoord;
}
