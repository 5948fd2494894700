#version 150
// Screen-space sprites that waver: besides the usual UV this stage works out
// how much UV one screen pixel spans on this quad, so that the fragment stage
// can push the picture by a distance in pixels whatever the quad's size,
// scale or rotation. The quad's local unit square is its whole texture.
attribute vec3 aVertexPosition;
attribute vec2 aTextureCoord;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform vec2 uScreenSize;

varying vec2 vTextureCoord;
varying vec2 vUvPerPixel;

void main() {
    mat4 toClip = uProjectionMatrix * uViewMatrix * uModelMatrix;
    // Screen pixels covered by one local unit along each of the quad's axes
    // (an affine 2D projection, so w stays 1).
    vec2 alongU = (toClip * vec4(1.0, 0.0, 0.0, 0.0)).xy * uScreenSize * 0.5;
    vec2 alongV = (toClip * vec4(0.0, 1.0, 0.0, 0.0)).xy * uScreenSize * 0.5;
    vUvPerPixel = 1.0 / max(vec2(length(alongU), length(alongV)), vec2(0.0001));

    vTextureCoord = aTextureCoord;
    gl_Position = toClip * vec4(aVertexPosition, 1.0);
}
