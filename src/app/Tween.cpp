#include "app/Tween.h"

#include "app/Callback.h"

namespace Tween {

namespace {

// Seconds to milliseconds in float, then widened: 0.01 s becomes exactly
// 10 ms, so a delay ends after 10 ms, not on a clock reading of 9.9999998.
double ToMilliseconds(float seconds) { return static_cast<double>(seconds * 1000.0f); }

void Schedule(const Property* properties, std::size_t count, int curve, int mode, float delay,
              Callback* completion, Tweener* engine, float duration, TweenOwner* owner) {
    if (!engine) return;
    // The holder's flag is read now: disabling it later does not stop the run.
    Callback* runs = (completion && completion->enabled) ? completion : nullptr;
    engine->Schedule(properties, count, curve, mode, ToMilliseconds(delay), ToMilliseconds(duration), runs, owner);
}

}  // namespace

void To(std::initializer_list<Property> properties, int curve, int mode, float delay, Callback* completion,
        Tweener* engine, float duration, TweenOwner* owner) {
    Schedule(properties.begin(), properties.size(), curve, mode, delay, completion, engine, duration, owner);
}

void To(const std::vector<Property>& properties, int curve, int mode, float delay, Callback* completion,
        Tweener* engine, float duration, TweenOwner* owner) {
    Schedule(properties.data(), properties.size(), curve, mode, delay, completion, engine, duration, owner);
}

void DelayedCall(Tweener* engine, float delay, Callback* completion, TweenOwner* owner) {
    if (!engine) return;
    engine->Schedule(nullptr, 0, 0, 0, ToMilliseconds(delay), 0.0, completion, owner);
}

void RemoveTweensOf(float* target, Tweener* engine) {
    if (engine) engine->RemoveTweensOf(target);
}

}  // namespace Tween
