#version 150
// A faceted sea. Its vertices and facet normals are moved on the CPU every frame; the
// Gerstner and ring-wave uniforms here add a wave of their own on top when a caller
// sets their magnitudes (they start at 0, which leaves the mesh as uploaded).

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

// A Gerstner wave along uGerstDirection (x, z): crests sharpen with uGerstnerQ.
uniform vec2 uGerstDirection;
uniform float uGerstnerWavelength;
uniform float uGerstnerQ;
uniform float uGerstnerDisplaceMagnitude;
uniform float uGerstnerAccumulator;
// Rings spreading from uSineOrigin (x, z in model units).
uniform vec2 uSineOrigin;
uniform float uSineAccumulator;
uniform float uSineDisplaceWavelength;
uniform float uSineDisplaceMagnitude;

const float TWO_PI = 6.2831853;

vec3 extraWave(vec3 p)
{
    float directionLength = length(uGerstDirection);
    vec2 direction = directionLength > 0.000001 ? uGerstDirection / directionLength : vec2(0.0);
    float k = TWO_PI / max(abs(uGerstnerWavelength), 0.0001);
    float phase = k * dot(direction, p.xz) + uGerstnerAccumulator;
    vec2 gather = direction * (uGerstnerQ * uGerstnerDisplaceMagnitude * cos(phase));
    float lift = uGerstnerDisplaceMagnitude * sin(phase);

    float ring = distance(p.xz, uSineOrigin);
    lift += uSineDisplaceMagnitude * sin((ring + uSineAccumulator) * TWO_PI / max(abs(uSineDisplaceWavelength), 0.0001));

    return vec3(p.x + gather.x, p.y + lift, p.z + gather.y);
}

void main()
{
    vPosition = uModelMatrix * vec4(extraWave(aVertexPosition), 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
    vTransformedNormal = uNormalMatrix * aVertexNormal;
    vTangent = vec4(mat3(uModelMatrix) * aTangent.xyz, aTangent.w);
    vTextureCoord = aTextureCoord;
}
