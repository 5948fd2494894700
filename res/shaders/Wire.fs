#version 150
// The cable's vertex colour as it is, fogged like the rest of the scene.

varying vec4 vPosition;
varying vec4 vVertexColor;

uniform vec4 uFogColor;
uniform float uFogDensity;
uniform float uFogHeightStart;
uniform float uFogHeightFalloff;

// Exponential-squared distance fog, thickening below uFogHeightStart: the same fog as
// the generated material shaders, so fogged scenes look alike whatever draws them.
float fogVisibility(float worldHeight)
{
    if (uFogDensity <= 0.0)
        return 1.0;
    const float LOG2 = 1.442695;
    float z = gl_FragCoord.z / gl_FragCoord.w;
    float distanceFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);
    // A falloff's sign says which side of the start clears (a scene without height fog
    // keeps a falloff of -1 and a start beyond everything: clear everywhere); only a
    // falloff of about 0 is kept off, with its sign.
    float falloff = abs(uFogHeightFalloff) < 0.0001 ? (uFogHeightFalloff < 0.0 ? -0.0001 : 0.0001)
                                                    : uFogHeightFalloff;
    float heightFactor = clamp((worldHeight - uFogHeightStart) / falloff, 0.0, 1.0);
    return min(distanceFactor, heightFactor);
}

vec4 applyFog(vec4 colour, float worldHeight)
{
    return mix(uFogColor, colour, fogVisibility(worldHeight));
}

void main()
{
    gl_FragColor = applyFog(vVertexColor, vPosition.y);
}
