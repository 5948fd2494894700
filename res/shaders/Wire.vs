#version 150
// Cables that carry power: every vertex brings its own colour, which the cable's update
// rewrites as the lit front runs along it.

attribute vec3 aVertexPosition;
attribute vec4 aVertexColor;

varying vec4 vPosition;
varying vec4 vVertexColor;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;

void main()
{
    vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vVertexColor = aVertexColor;
}
