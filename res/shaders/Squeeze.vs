#version 150
// The home light cone, pinched towards its axis: "squeeze" 0 leaves the cone as
// modelled, 1 draws the far end in to the axis. The pinch grows with the distance from
// the apex (the model's origin, the cone opening along y) and is complete at
// "squeezeDistance" model units.

attribute vec3 aVertexPosition;

varying vec4 vPosition;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;
uniform float uSqueeze;
uniform float uSqueezeDistance;

void main()
{
    float along = clamp(abs(aVertexPosition.y) / max(uSqueezeDistance, 0.0001), 0.0, 1.0);
    float radial = 1.0 - clamp(uSqueeze, 0.0, 1.0) * along;
    vec3 p = vec3(aVertexPosition.x * radial, aVertexPosition.y, aVertexPosition.z * radial);
    vPosition = uModelMatrix * vec4(p, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
}
