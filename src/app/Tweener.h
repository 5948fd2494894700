#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class Callback;
class TweenOwner;
struct TweenProperty;
struct TweenRecord;

// The single tween engine: drives floats along easing curves on the
// play-time clock and doubles as the game's timer (a delayed call is a tween
// without floats). The frame loop advances it once per frame; everything else
// only schedules (see Tween::To, Tween::DelayedCall) and cancels.
class Tweener {
public:
    static Tweener* GetInstance();

    Tweener();
    // Frees every tween without running any completion.
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // Advances all tweens to the given play time in milliseconds. The first
    // call (or any call while the time is still 0) only starts the clock.
    void Update(double nowMilliseconds);

    // Stops every tween that drives this float, all of its floats with it,
    // leaving them at their last values; their completions never run.
    void RemoveTweensOf(float* target);
    // Stops every tween that would run this holder; null does nothing.
    void RemoveTweensByCallback(Callback* holder);

    // Freezes every running tween where it stands and returns the mark that
    // names this pause (never 0). Tweens made afterwards run normally.
    unsigned PauseAll();
    // Lets the tweens of that pause run on from where they stood.
    void Resume(unsigned pause);
    // Stops the tweens of that pause that are still frozen, for a pause that
    // ends without resuming (what they animate may be going away).
    void RemovePaused(unsigned pause);

    // Curve 0..10 (out-of-range indices are clamped), mode 0 in, 1 out,
    // 2 in and out; any other mode gives 0.
    static float Ease(int curve, int mode, float t, float b, float c, float d);

    // Appends a tween. `completion` is run as is (the enabled check is the
    // caller's); `owner`, when given, cancels the tween when it goes away.
    void Schedule(const std::pair<float*, float>* properties, std::size_t count, int curve, int mode,
                  double delayMilliseconds, double durationMilliseconds, Callback* completion,
                  TweenOwner* owner);

    // Whether a tween that is neither finished nor stopped drives this float
    // (paused ones count: they are still waiting).
    bool IsTweening(float* target);

    // Tweens in the list, including removed ones not yet dropped.
    std::size_t Count() const { return tweens.size(); }

private:
    TweenRecord* Acquire();
    void Recycle(TweenRecord* record);
    void DropRemoved();

    // Open addressing from a float to its first property, growing only when
    // it fills, so scheduling allocates nothing once warm.
    struct TargetSlot {
        float* target = nullptr;  // null: empty; kVacated: removed
        TweenProperty* first = nullptr;
    };
    TargetSlot* FindTarget(float* target);
    void LinkTarget(TweenProperty* property);
    void UnlinkTarget(TweenProperty* property);
    void GrowTargets();

    double lastTime = 0.0;  // 0: the clock has not started
    bool updating = false;
    unsigned lastPause = 0;
    // Scheduling order. Walked by index because completions append to it.
    std::vector<TweenRecord*> tweens;
    // Records are reused, which keeps their property storage and spares the
    // frame any allocation once the game has warmed up.
    std::vector<std::unique_ptr<TweenRecord>> pool;
    std::vector<TweenRecord*> spare;
    std::vector<TargetSlot> targets;
    std::size_t targetsTaken = 0;  // live and vacated slots
};
