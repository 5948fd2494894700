#version 150
// Lit objects of one colour with a highlight that step aside for the camera: the
// fragment stage fades them where they hide the view.

attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;

varying vec3 vTransformedNormal;
varying vec4 vPosition;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform mat3 uNormalMatrix;

void main()
{
    vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTransformedNormal = uNormalMatrix * aVertexNormal;
}
