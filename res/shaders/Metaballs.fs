#version 150
// Soft blobs that flow together: each ball adds a bump of compact reach to
// a field over the plane, 8 x (1 - d^2 / R^2)^3 within R = 0.3 x its radius,
// and the plane is coloured where the field passes uThreshold, with a short
// soft edge. A lone ball at its full radius shows a disc of about half its
// reach at the thresholds the game uses; neighbours merge. Without a
// compact reach, 48 balls of radius 64 on a plane 128 wide would sum past
// any threshold everywhere.
//
// The plane spans uScreenSize.x across (repeating: the band may wrap it
// round several times, and distances across are taken the short way round)
// and twice uScreenSize.y from top (y = 0, where the balls rise to) to
// bottom. Distances across are measured in the units of the plane's height
// as the screen shows them, so a blob stays round however the band stretches
// the plane. The diffuse texture masks the blobs to the backdrop's shape;
// the base texture (the mask again unless another is bound) colours them,
// times the material colour.
//
// A backdrop: its own camera's depths mean nothing to the scene's, so every
// fragment lies just short of the far plane (short enough for a 16-bit
// depth buffer to tell from it), behind whatever the scene has drawn there
// and over the clear background.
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

// A ball reaches only so far up and down the plane, so its height is cut
// into bands, each listing the balls that can reach into it, in the balls'
// order (uBandBalls from uBandStarts[band] to uBandStarts[band + 1]): a
// pixel sums only its band's balls, where summing all of them cost the
// cylinder factory's exterior half its frame on a software rasterizer. A
// ball left out of a band would have added exactly nothing there, so the
// field is the same to the bit. Without the lists (uBanded 0) every pixel
// sums every ball.
const int BANDS = 16;
const int MAX_LISTED = MAX_BALLS * 4;
uniform int uBanded;
uniform int uBandStarts[BANDS + 1];
uniform int uBandBalls[MAX_LISTED];

void main() {
    vec2 point = vec2(vTextureCoord.x * uScreenSize.x, (1.0 - vTextureCoord.y) * 2.0 * uScreenSize.y);
    float acrossPerPixel = length(vec2(dFdx(point.x), dFdy(point.x)));
    float downPerPixel = length(vec2(dFdx(point.y), dFdy(point.y)));
    float stretch = downPerPixel / max(acrossPerPixel, 1.0e-6);

    int band = clamp(int(floor(point.y / max(2.0 * uScreenSize.y, 1.0e-6) * float(BANDS))), 0, BANDS - 1);
    int first = uBanded != 0 ? uBandStarts[band] : 0;
    int last = uBanded != 0 ? uBandStarts[band + 1] : min(uMetaballCount, MAX_BALLS);
    float field = 0.0;
    for (int listed = first; listed < last; ++listed) {
        int i = uBanded != 0 ? uBandBalls[listed] : listed;
        float reach = 0.3 * uMetaballRadii[i];
        if (reach <= 0.0) continue;
        vec2 d = point - uMetaballPositions[i];
        d.x -= uScreenSize.x * floor(d.x / uScreenSize.x + 0.5);
        d.x *= stretch;
        float k = max(1.0 - dot(d, d) / (reach * reach), 0.0);
        field += 8.0 * k * k * k;
    }
    float inside = smoothstep(uThreshold, uThreshold + max(uThreshold * 0.25, 0.001), field);

    vec4 mask = texture2D(uDiffuseSampler, vTextureCoord);
    vec4 fill = texture2D(uBaseSampler, vTextureCoord);
    float alpha = inside * mask.r * mask.a * uDiffuseValue.a * uAlphaMultiplier;
    gl_FragColor = vec4(fill.rgb * uDiffuseValue.rgb, alpha);
    gl_FragDepth = 0.9999;
}
