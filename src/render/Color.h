#pragma once

// An RGBA colour; components are nominally 0 to 1 and never clamped.
class Color {
public:
    Color() = default;
    Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    Color(const Color& other) = default;
    Color& operator=(const Color& other) = default;
    virtual ~Color() = default;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
