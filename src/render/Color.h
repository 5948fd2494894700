#pragma once

// An RGBA colour; components are nominally 0 to 1 and never clamped.
class Color {
public:
    Color() = default;
    Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    Color(const Color& other) = default;
    Color& operator=(const Color& other) = default;
    virtual ~Color() = default;

    // The same picking colour: every component agrees once scaled to 255
    // and truncated, as the picking pass stores it.
    bool Matches(const Color& other) const {
        return static_cast<int>(r * 255.0f) == static_cast<int>(other.r * 255.0f) &&
               static_cast<int>(g * 255.0f) == static_cast<int>(other.g * 255.0f) &&
               static_cast<int>(b * 255.0f) == static_cast<int>(other.b * 255.0f) &&
               static_cast<int>(a * 255.0f) == static_cast<int>(other.a * 255.0f);
    }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Red, green and blue all exactly 0, whatever the alpha: whether a colour
// such as a specular value is there at all.
inline bool IsZeroVector(const Color& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }
