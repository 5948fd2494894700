#version 150
// Soft blobs: each ball adds radius^2 / distance^2 to a field over the plane,
// and the plane is coloured where the field passes uThreshold, with a short
// soft edge. The plane spans uScreenSize.x across and twice uScreenSize.y
// from top (y = 0, where the balls rise to) to bottom. The diffuse texture
// masks the blobs to the backdrop's shape; the base texture (the mask again
// unless another is bound) colours them, times the material colour.
varying vec2 vTextureCoord;

uniform sampler2D uDiffuseSampler;
uniform sampler2D uBaseSampler;
uniform vec4 uDiffuseValue;
uniform float uAlphaMultiplier;
uniform float uThreshold;
uniform vec2 uScreenSize;
uniform int uMetaballCount;
uniform vec2 uMetaballPositions[48];
uniform float uMetaballRadii[48];

const int MAX_BALLS = 48;

void main() {
    vec2 point = vec2(vTextureCoord.x * uScreenSize.x, (1.0 - vTextureCoord.y) * 2.0 * uScreenSize.y);

    float field = 0.0;
    for (int i = 0; i < MAX_BALLS; ++i) {
        if (i >= uMetaballCount) break;
        vec2 d = point - uMetaballPositions[i];
        float r = uMetaballRadii[i];
        field += r * r / max(dot(d, d), 0.0001);
    }
    float inside = smoothstep(uThreshold, uThreshold + max(uThreshold * 0.25, 0.001), field);

    vec4 mask = texture2D(uDiffuseSampler, vTextureCoord);
    vec4 fill = texture2D(uBaseSampler, vTextureCoord);
    float alpha = inside * mask.r * mask.a * uDiffuseValue.a * uAlphaMultiplier;
    gl_FragColor = vec4(fill.rgb * uDiffuseValue.rgb, alpha);
}
