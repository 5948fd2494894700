#version 150
// Flat water that bends the picture behind it only where it is deep: drawn in the
// displacement pass over a copy of the frame and of its depth.

attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec2 aTextureCoord;
attribute vec4 aTangent;

varying vec3 vTransformedNormal;
varying vec4 vPosition;
varying vec2 vTextureCoord;
varying vec4 vTangent;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform mat3 uNormalMatrix;

void main()
{
    vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTransformedNormal = uNormalMatrix * aVertexNormal;
    vTangent = vec4(mat3(uModelMatrix) * aTangent.xyz, aTangent.w);
    vTextureCoord = aTextureCoord;
}
