#version 150
// Scan lines over the frame: the base texture, tiled across the screen with
// each texel covering uScale pixels, darkens the frame by its colour with
// strength uAlpha. uOffset scrolls the lines down, in pixels; the scene wraps
// it at 12, so a pattern whose period in pixels divides 12 scrolls without a
// jump (the "scanline" texture's 4-texel period at scale 1.5 makes 6).
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;   // the frame
uniform sampler2D uBaseSampler;      // the line pattern
uniform float uAlphaMultiplier;
uniform float uAlpha;
uniform float uOffset;
uniform float uScale;
uniform vec2 uScreenSize;

void main() {
    vec4 frame = texture2D(uDiffuseSampler, vTextureCoord);
    vec2 pixel = vTextureCoord * uScreenSize;
    vec2 patternPixels = vec2(textureSize(uBaseSampler, 0)) * max(uScale, 0.0001);
    vec2 st = vec2(pixel.x, pixel.y + uOffset) / patternPixels;
    vec4 line = texture2D(uBaseSampler, fract(st));
    vec3 colour = frame.rgb * mix(vec3(1.0), line.rgb, clamp(uAlpha * line.a, 0.0, 1.0));
    gl_FragColor = vec4(colour, frame.a * uAlphaMultiplier);
}
