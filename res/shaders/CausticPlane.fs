#version 150
// Underwater caustics: two layers of the caustic pattern, wobbled by the
// displacement map and drifting against each other; where their bright
// threads cross the light gathers, so the layers meet by their minimum. The
// diffuse texture gives the first layer, the base texture the second (the
// caustic again unless another is bound). uDisplaceMagnitude is the wobble's
// reach in UV, uTexCoordOffset the drift.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uBaseSampler;
uniform sampler2D uDisplaceSampler;
uniform vec4 uDiffuseValue;
uniform float uAlphaMultiplier;
uniform vec2 uTexCoordOffset;
uniform float uDisplaceMagnitude;

void main() {
    vec2 wobble = texture2D(uDisplaceSampler, fract(vTextureCoord + uTexCoordOffset)).rg * 2.0 - 1.0;
    wobble *= uDisplaceMagnitude;

    vec4 first = texture2D(uDiffuseSampler, fract(vTextureCoord + uTexCoordOffset + wobble));
    vec4 second = texture2D(uBaseSampler, fract(vTextureCoord * 1.37 - uTexCoordOffset * 0.7 - wobble));

    vec4 caustic = min(first, second);
    gl_FragColor = vec4(caustic.rgb * uDiffuseValue.rgb, caustic.a * uDiffuseValue.a * uAlphaMultiplier);
}
