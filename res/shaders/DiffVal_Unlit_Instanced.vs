#version 150
// Many copies of one small mesh in one draw (twinkles, snow). Each instance brings its
// whole world matrix as four column attributes.

attribute vec3 aVertexPosition;
attribute vec4 aModelMatrix_A;
attribute vec4 aModelMatrix_B;
attribute vec4 aModelMatrix_C;
attribute vec4 aModelMatrix_D;

varying vec4 vPosition;

uniform mat4 uModelMatrix;
uniform mat4 uViewMatrix;
uniform mat4 uProjectionMatrix;

// The instanced draws upload no model matrix: the GL's initial all-zero matrix means
// "not given" and leaves the instance matrices as they are. A model matrix that is
// given (its corner is 1 for any affine transform) places all instances under it.
mat4 sharedTransform()
{
    return uModelMatrix[3][3] != 0.0 ? uModelMatrix : mat4(1.0);
}

void main()
{
    mat4 instanceMatrix = mat4(aModelMatrix_A, aModelMatrix_B, aModelMatrix_C, aModelMatrix_D);
    vPosition = sharedTransform() * instanceMatrix * vec4(aVertexPosition, 1.0);
    gl_Position = uProjectionMatrix * uViewMatrix * vPosition;
}
