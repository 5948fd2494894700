#pragma once
#include <cstdint>
#include <vector>

class Callback;
struct TweenRecord;

// One animated float.
struct TweenProperty {
    float* target = nullptr;
    float endValue = 0.0f;
    float startValue = 0.0f;  // the target's value when the tween started
    // The engine's list of every scheduled property driving the same float,
    // so cancelling a float's tweens never walks the others.
    TweenRecord* record = nullptr;
    TweenProperty* prevOnTarget = nullptr;
    TweenProperty* nextOnTarget = nullptr;
};

// One scheduled tween. Times are milliseconds of the play-time clock.
struct TweenParams {
    std::vector<TweenProperty> properties;  // empty for a delayed call
    double duration = 0.0;
    uint16_t curve = 0;
    uint16_t mode = 0;  // 0 in, 1 out, 2 in and out
    double delay = 0.0;
    double elapsed = 0.0;  // restarts at 0 when the delay ends
    bool delayDone = false;
    bool removed = false;  // skipped at once, dropped at the end of the update
    // Non-zero while paused: the pause that froze it, so that pause alone
    // thaws or drops it. A paused tween keeps its elapsed time.
    unsigned pausedBy = 0;
    Callback* completion = nullptr;
};
