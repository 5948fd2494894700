#version 150
// Colour balance of the finished frame: brightness scales the colour,
// saturation moves it away from (above 1) or toward (below 1) its own grey,
// contrast away from or toward mid grey. 1, 1, 1 leaves the frame unchanged.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform float uAlphaMultiplier;
uniform float uContrast;
uniform float uSaturation;
uniform float uBrightness;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

void main() {
    // The frame and the target share their size: each pixel is a whole
    // texel, read without filtering.
    vec4 frame = texelFetch(uDiffuseSampler, ivec2(vTextureCoord * vec2(textureSize(uDiffuseSampler, 0))), 0);
    vec3 colour = frame.rgb * uBrightness;
    colour = mix(vec3(dot(colour, LUMA)), colour, uSaturation);
    colour = mix(vec3(0.5), colour, uContrast);
    gl_FragColor = vec4(colour, frame.a * uAlphaMultiplier);
}
