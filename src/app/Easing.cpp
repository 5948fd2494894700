/*
 * Computes the value of a tween at time t, moving from b at t = 0 to b + c at t = d. Each family
 * shapes the same span three ways: slow start, slow end, or both, with the in-and-out form joining
 * two half-size curves at the midpoint b + c / 2. The methods keep no state and do not clamp t,
 * and they divide by d, so d must be above zero. Bounce builds its other two forms on its easeOut;
 * the other families compute each form directly.
 */
#include "app/Easing.h"

#include <cmath>

namespace tween {

namespace {

// Held in double so that angles are formed in double and only the result is rounded to float.
const double kHalfPi = 1.5707963267948966;
const double kPi = 3.141592653589793;
const double kTwoPi = 6.283185307179586;

float Cos(double x) { return static_cast<float>(std::cos(x)); }
float Sin(double x) { return static_cast<float>(std::sin(x)); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
float Pow2(float x) { return static_cast<float>(std::pow(2.0, static_cast<double>(x))); }

// Overshoot of Back, and its in-and-out form (1.70158 * 1.525); each appears
// once more with 1 added, as the first factor.
const float kBack = 1.70158f;
const float kBackPlusOne = 2.70158f;
const float kBackInOut = 2.5949094f;
const float kBackInOutPlusOne = 3.5949094f;

// Period of Elastic as a fraction of the duration; the in-and-out form
// stretches it by 1.5, computed in float as the tuned content expects.
const float kElasticPeriod = 0.3f;
// Comes to 0.45 of the duration.
const float kElasticInOutPeriod = 0.3f * 1.5f;

}  // namespace

// Linear -------------------------------------------------------------------

float Linear::easeIn(float t, float b, float c, float d) const { return c * t / d + b; }
// A straight line has no slow end, so all three forms are the same.
float Linear::easeOut(float t, float b, float c, float d) const { return c * t / d + b; }
float Linear::easeInOut(float t, float b, float c, float d) const { return c * t / d + b; }

// Sine ---------------------------------------------------------------------

float Sine::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    // Halfway, the cosine of a quarter pi is 0.707, which gives b + 0.293 c.
    return c - c * Cos(static_cast<double>(u) * kHalfPi) + b;
}

float Sine::easeOut(float t, float b, float c, float d) const {
    const float u = t / d;
    return c * Sin(static_cast<double>(u) * kHalfPi) + b;
}

float Sine::easeInOut(float t, float b, float c, float d) const {
    // The cosine runs from 1 to -1, so the bracket goes from 0 to -2 and the negative half of c
    // turns that into 0 to c.
    return b - (c / 2.0f) * (Cos(kPi * static_cast<double>(t) / static_cast<double>(d)) - 1.0f);
}

// Quint --------------------------------------------------------------------

float Quint::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    return c * u * u * u * u * u + b;
}

float Quint::easeOut(float t, float b, float c, float d) const {
    // w runs from -1 to 0 and an odd power keeps its sign, so adding 1 gives 0 to 1. At t = d / 2,
    // w^5 is -0.03125 and the result b + 0.96875 c.
    const float w = t / d - 1.0f;
    return c * (w * w * w * w * w + 1.0f) + b;
}

float Quint::easeInOut(float t, float b, float c, float d) const {
    // v runs from 0 to 2. At v = 1 the second branch has w = -1, and -1 + 2 = 1 gives c / 2, just
    // where the first branch ends.
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return (c / 2.0f) * v * v * v * v * v + b;
    const float w = v - 2.0f;
    return (c / 2.0f) * (w * w * w * w * w + 2.0f) + b;
}

// Quart --------------------------------------------------------------------

float Quart::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    return c * u * u * u * u + b;
}

float Quart::easeOut(float t, float b, float c, float d) const {
    const float w = t / d - 1.0f;
    // An even power loses the sign of w and falls from 1 to 0, hence the subtraction where Quint
    // adds. Halfway, w^4 = 0.0625 gives b + 0.9375 c.
    return b - c * (w * w * w * w - 1.0f);
}

float Quart::easeInOut(float t, float b, float c, float d) const {
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return (c / 2.0f) * v * v * v * v + b;
    const float w = v - 2.0f;
    return b - (c / 2.0f) * (w * w * w * w - 2.0f);
}

// Quad ---------------------------------------------------------------------

float Quad::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    return c * u * u + b;
}

float Quad::easeOut(float t, float b, float c, float d) const {
    const float u = t / d;
    // The product -u * (u - 2) equals 1 - (1 - u)^2; at u = 0.5 it is 0.75.
    return b - c * u * (u - 2.0f);
}

float Quad::easeInOut(float t, float b, float c, float d) const {
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return (c / 2.0f) * v * v + b;
    // At v = 1 the outer bracket is -1, giving c / 2, and at v = 2 it is -2, giving the full c.
    return b - (c / 2.0f) * ((v - 1.0f) * (v - 3.0f) - 1.0f);
}

// Expo ---------------------------------------------------------------------
// The ends are pinned explicitly: the raw formula is off by c * 2^-10 there.

float Expo::easeIn(float t, float b, float c, float d) const {
    // Only the start needs pinning here: at t = d the exponent is 0 and the power exactly 1.
    if (t == 0.0f) return b;
    return c * Pow2(10.0f * (t / d - 1.0f)) + b;
}

float Expo::easeOut(float t, float b, float c, float d) const {
    // The mirror case: the start is exact, and the end is pinned only when t equals d exactly.
    if (t == d) return b + c;
    return c * (1.0f - Pow2(-10.0f * (t / d))) + b;
}

float Expo::easeInOut(float t, float b, float c, float d) const {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    // Both halves give c / 2 at v = 1, where the power is 1.
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return (c / 2.0f) * Pow2(10.0f * (v - 1.0f)) + b;
    return (c / 2.0f) * (2.0f - Pow2(-10.0f * (v - 1.0f))) + b;
}

// Elastic ------------------------------------------------------------------

float Elastic::easeIn(float t, float b, float c, float d) const {
    if (t == 0.0f) return b;
    const float u = t / d;
    if (u == 1.0f) return b + c;
    const float p = d * kElasticPeriod;
    // A quarter period of phase puts the sine at -1 when w = 0, so the curve arrives at b + c
    // without a jump.
    const float s = p / 4.0f;
    const float w = u - 1.0f;
    const float angle = Sin(static_cast<double>(w * d - s) * kTwoPi / static_cast<double>(p));
    // The power is a growing envelope around the swing, which dips below the start: at t = 0.85 d
    // the sine is 1 and the value b - 0.354 c.
    return b - c * Pow2(10.0f * w) * angle;
}

float Elastic::easeOut(float t, float b, float c, float d) const {
    if (t == 0.0f) return b;
    const float u = t / d;
    if (u == 1.0f) return b + c;
    const float p = d * kElasticPeriod;
    const float s = p / 4.0f;
    const float angle = Sin(static_cast<double>(u * d - s) * kTwoPi / static_cast<double>(p));
    // Here the envelope decays, so the first swing overshoots most: at t = 0.15 d the value is b +
    // 1.354 c.
    return c * Pow2(-10.0f * u) * angle + c + b;
}

float Elastic::easeInOut(float t, float b, float c, float d) const {
    if (t == 0.0f) return b;
    const float v = t / (d / 2.0f);
    if (v == 2.0f) return b + c;
    const float p = d * kElasticInOutPeriod;
    const float s = p / 4.0f;
    // w runs from -1 to 1. At 0 the sine is -1, and both branches below give b + c / 2.
    const float w = v - 1.0f;
    const float angle = Sin(static_cast<double>(w * d - s) * kTwoPi / static_cast<double>(p));
    if (v < 1.0f) return b - 0.5f * c * Pow2(10.0f * w) * angle;
    return 0.5f * c * Pow2(-10.0f * w) * angle + c + b;
}

// Cubic --------------------------------------------------------------------

float Cubic::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    return c * u * u * u + b;
}

float Cubic::easeOut(float t, float b, float c, float d) const {
    // Same shape as Quint's easeOut but gentler: halfway, w^3 = -0.125 gives b + 0.875 c.
    const float w = t / d - 1.0f;
    return c * (w * w * w + 1.0f) + b;
}

float Cubic::easeInOut(float t, float b, float c, float d) const {
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return (c / 2.0f) * v * v * v + b;
    const float w = v - 2.0f;
    return (c / 2.0f) * (w * w * w + 2.0f) + b;
}

// Circ ---------------------------------------------------------------------

float Circ::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    // A quarter circle: t = 0.6 d gives a root of 0.8 and the value b + 0.2 c. With t past d the
    // root's argument turns negative and the result is NaN.
    return b - c * (Sqrt(1.0f - u * u) - 1.0f);
}

float Circ::easeOut(float t, float b, float c, float d) const {
    const float w = t / d - 1.0f;
    // Here it is a negative t that pushes w below -1 and makes the root NaN.
    return c * Sqrt(1.0f - w * w) + b;
}

float Circ::easeInOut(float t, float b, float c, float d) const {
    const float v = t / (d / 2.0f);
    if (v < 1.0f) return b - (c / 2.0f) * (Sqrt(1.0f - v * v) - 1.0f);
    const float w = v - 2.0f;
    return (c / 2.0f) * (Sqrt(1.0f - w * w) + 1.0f) + b;
}

// Bounce -------------------------------------------------------------------
// The in forms mirror the out form around the change, always from start 0.

float Bounce::easeOut(float t, float b, float c, float d) const {
    // Four parabolas share the factor 7.5625 = 2.75^2, and each offset makes its piece reach
    // exactly c at the seams. In the second, k = 0.5 / 2.75 at the edge gives 0.25 + 0.75 = 1. A
    // changed threshold needs a matching centre and offset.
    const float u = t / d;
    if (u < 0.36363637f) return c * (7.5625f * u * u) + b;  // 1 / 2.75
    if (u < 0.72727275f) {                                 // 2 / 2.75
        const float k = u - 0.54545456f;                   // 1.5 / 2.75
        return c * (7.5625f * k * k + 0.75f) + b;
    }
    // This threshold alone is compared in double; a float compare would move
    // the seam by one float step.
    if (static_cast<double>(u) < 2.5 / 2.75) {
        const float k = u - 0.8181818f;  // 2.25 / 2.75
        return c * (7.5625f * k * k + 0.9375f) + b;
    }
    const float k = u - 0.95454544f;  // 2.625 / 2.75
    return c * (7.5625f * k * k + 0.984375f) + b;
}

float Bounce::easeIn(float t, float b, float c, float d) const {
    // At t = 0 the inner call returns c, which cancels and leaves b.
    return c - easeOut(d - t, 0.0f, c, d) + b;
}

float Bounce::easeInOut(float t, float b, float c, float d) const {
    // Each half plays at double speed and half height. b is added after the halving, as passing it
    // to easeOut would scale it as well.
    if (t < d / 2.0f) return (c - easeOut(d - 2.0f * t, 0.0f, c, d)) * 0.5f + b;
    return easeOut(2.0f * t - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

// Back ---------------------------------------------------------------------

float Back::easeIn(float t, float b, float c, float d) const {
    const float u = t / d;
    // The bracket is negative until u reaches about 0.63, so the value first backs away from the
    // target: halfway it is b - 0.088 c.
    return c * u * u * (kBackPlusOne * u - kBack) + b;
}

float Back::easeOut(float t, float b, float c, float d) const {
    const float w = t / d - 1.0f;
    // The same excursion past the end: halfway the value is already b + 1.088 c.
    return c * (w * w * (kBackPlusOne * w + kBack) + 1.0f) + b;
}

float Back::easeInOut(float t, float b, float c, float d) const {
    const float v = t / (d / 2.0f);
    // The two constants differ by 1, so at v = 1 the bracket is 1 and the halves meet at c / 2. At
    // t = d / 4 the value is about b - 0.1 c.
    if (v < 1.0f) return (c / 2.0f) * v * v * (kBackInOutPlusOne * v - kBackInOut) + b;
    const float w = v - 2.0f;
    return (c / 2.0f) * (w * w * (kBackInOutPlusOne * w + kBackInOut) + 2.0f) + b;
}

}  // namespace tween
