#version 150
// Objects with a band of colour travelling over them. The band runs along the model's
// own y axis, so the fragment stage also gets the position in model space.

attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec3 vModelPosition;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform mat3 uNormalMatrix;

void main()
{
    vModelPosition = aVertexPosition;
    vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTransformedNormal = uNormalMatrix * aVertexNormal;
}
