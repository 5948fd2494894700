#version 150
// Television static in the material colour: every cell of uScale x uScale
// screen pixels takes its own brightness, redrawn whenever the owner changes
// uSeed. Cells are fixed to the screen, not the surface, as static is.
uniform vec4 uDiffuseValue;
uniform float uSeed;
uniform float uScale;

// An integer hash: well mixed, and the same on every driver.
float Hash(uvec3 p) {
    uint h = p.x * 374761393u + p.y * 668265263u + p.z * 2246822519u;
    h = (h ^ (h >> 13u)) * 1274126177u;
    h ^= h >> 16u;
    return float(h) / 4294967296.0;
}

void main() {
    vec2 cell = floor(gl_FragCoord.xy / max(uScale, 0.001));
    uint seed = uint(clamp(uSeed, 0.0, 1.0) * 16777215.0);
    float brightness = Hash(uvec3(uvec2(cell), seed));
    gl_FragColor = vec4(uDiffuseValue.rgb * brightness, uDiffuseValue.a);
}
