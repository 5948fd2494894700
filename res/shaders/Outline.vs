#version 150
// Hover outline: the model pushed out along its normals by uOutlineScale
// (model units; the caller divides the outline width by the model's scale)
// and drawn with front faces culled, so only the rim around the model shows.
attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec2 aTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform float uOutlineScale;

// The model's own UV; the outline draw binds none, so it is 0 there and the
// mask stays fixed to the screen.
varying vec2 vTextureCoord;

void main() {
    vec3 pushed = aVertexPosition + normalize(aVertexNormal) * uOutlineScale;
    vTextureCoord = aTextureCoord;
    gl_Position = uProjectionMatrix * uViewMatrix * uModelMatrix * vec4(pushed, 1.0);
}
