#include <gtest/gtest.h>

#include <cmath>

#include "app/Easing.h"
#include "app/Tweener.h"

namespace {

enum Curve { LINEAR, SINE, QUINT, QUART, QUAD, EXPO, ELASTIC, CUBIC, CIRC, BOUNCE, BACK };
enum Mode { IN, OUT, IN_OUT };

const char* const curveNames[] = {"Linear", "Sine", "Quint", "Quart", "Quad", "Expo",
                                  "Elastic", "Cubic", "Circ", "Bounce", "Back"};

// Fraction of the change reached at u = t/d, from the closed forms worked out
// by hand (b = 0, c = 1). Going through Tweener::Ease also pins which class
// sits at which index.
struct Sample { int curve; int mode; float u; float expected; };
const Sample samples[] = {
    {LINEAR, IN, 0.3f, 0.3f},       {LINEAR, OUT, 0.3f, 0.3f},      {LINEAR, IN_OUT, 0.3f, 0.3f},
    {SINE, IN, 0.5f, 0.29289322f},  {SINE, OUT, 0.5f, 0.70710678f}, {SINE, IN_OUT, 0.25f, 0.14644661f},
    {QUAD, IN, 0.5f, 0.25f},        {QUAD, OUT, 0.5f, 0.75f},
    {QUAD, IN_OUT, 0.25f, 0.125f},  {QUAD, IN_OUT, 0.75f, 0.875f},
    {CUBIC, IN, 0.5f, 0.125f},      {CUBIC, OUT, 0.5f, 0.875f},
    {CUBIC, IN_OUT, 0.25f, 0.0625f}, {CUBIC, IN_OUT, 0.75f, 0.9375f},
    {QUART, IN, 0.5f, 0.0625f},     {QUART, OUT, 0.5f, 0.9375f},
    {QUART, IN_OUT, 0.25f, 0.03125f}, {QUART, IN_OUT, 0.75f, 0.96875f},
    {QUINT, IN, 0.5f, 0.03125f},    {QUINT, OUT, 0.5f, 0.96875f},
    {QUINT, IN_OUT, 0.25f, 0.015625f}, {QUINT, IN_OUT, 0.75f, 0.984375f},
    {EXPO, IN, 0.5f, 0.03125f},     {EXPO, OUT, 0.5f, 0.96875f},
    {EXPO, IN_OUT, 0.25f, 0.015625f}, {EXPO, IN_OUT, 0.75f, 0.984375f},
    {CIRC, IN, 0.5f, 0.13397460f},  {CIRC, OUT, 0.5f, 0.86602540f},
    {CIRC, IN_OUT, 0.25f, 0.06698730f}, {CIRC, IN_OUT, 0.75f, 0.93301270f},
    // Back overshoots with 1.70158 (2.5949094 in and out).
    {BACK, IN, 0.5f, -0.0876975f},  {BACK, OUT, 0.5f, 1.0876975f},
    {BACK, IN_OUT, 0.25f, -0.0996818f}, {BACK, IN_OUT, 0.75f, 1.0996818f},
    // Period 0.3 d puts these on sin(pi/6); the in-and-out period 0.45 d on
    // sin(-50 degrees), where 0.3 d would give -0.0078125 instead.
    {ELASTIC, IN, 0.5f, -0.015625f}, {ELASTIC, OUT, 0.5f, 1.015625f},
    {ELASTIC, IN_OUT, 0.25f, 0.0119694f}, {ELASTIC, IN_OUT, 0.75f, 0.9880306f},
    // One sample in each of the four bounce segments.
    {BOUNCE, OUT, 0.2f, 0.3025f},   {BOUNCE, OUT, 0.5f, 0.765625f},
    {BOUNCE, OUT, 0.8f, 0.94f},     {BOUNCE, OUT, 0.95f, 0.98453125f},
    {BOUNCE, IN, 0.5f, 0.234375f},
    {BOUNCE, IN_OUT, 0.25f, 0.1171875f}, {BOUNCE, IN_OUT, 0.75f, 0.8828125f},
};

TEST(EasingTest, CurvesMatchTheirClosedFormsAtAnyScale) {
    // The unit case, then a start, negative change and millisecond duration:
    // a curve that mixes up t and t/d, or b and c, fails the second.
    struct Scale { float b, c, d; };
    const Scale scales[] = {{0.0f, 1.0f, 1.0f}, {10.0f, -4.0f, 2000.0f}};
    for (const Scale& s : scales) {
        for (const Sample& sample : samples) {
            const float value = Tweener::Ease(sample.curve, sample.mode, sample.u * s.d, s.b, s.c, s.d);
            EXPECT_NEAR(value, s.b + s.c * sample.expected, 2e-6f * (1.0f + std::fabs(s.c) + std::fabs(s.b)))
                << curveNames[sample.curve] << " mode " << sample.mode << " u " << sample.u << " d " << s.d;
        }
    }
}

TEST(EasingTest, EveryCurveAndModeStartsAtBAndEndsAtBPlusC) {
    const float b = 3.0f, c = -7.5f, d = 640.0f;
    for (int curve = 0; curve < 11; ++curve) {
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(Tweener::Ease(curve, mode, 0.0f, b, c, d), b, 1e-5f) << curveNames[curve] << " mode " << mode;
            EXPECT_NEAR(Tweener::Ease(curve, mode, d, b, c, d), b + c, 1e-5f) << curveNames[curve] << " mode " << mode;
        }
    }
    // The pinned ends are exact, not off by c * 2^-10.
    const tween::Expo expo;
    const tween::Elastic elastic;
    EXPECT_EQ(expo.easeIn(0.0f, b, c, d), b);
    EXPECT_EQ(expo.easeOut(d, b, c, d), b + c);
    EXPECT_EQ(expo.easeInOut(0.0f, b, c, d), b);
    EXPECT_EQ(expo.easeInOut(d, b, c, d), b + c);
    EXPECT_EQ(elastic.easeIn(d, b, c, d), b + c);
    EXPECT_EQ(elastic.easeOut(0.0f, b, c, d), b);
    EXPECT_EQ(elastic.easeInOut(d, b, c, d), b + c);
}

TEST(EasingTest, UnknownModeGivesZeroAndUnknownCurveIsClamped) {
    EXPECT_EQ(Tweener::Ease(QUAD, 3, 0.5f, 5.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(Tweener::Ease(QUAD, -1, 0.5f, 5.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Tweener::Ease(-1, IN, 0.25f, 0.0f, 1.0f, 1.0f), 0.25f);  // Linear
    EXPECT_FLOAT_EQ(Tweener::Ease(11, OUT, 0.5f, 0.0f, 1.0f, 1.0f), 1.0876975f);  // Back
}

}  // namespace
