#include "app/Tweener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/Callback.h"
#include "app/Easing.h"
#include "app/TweenOwner.h"
#include "app/TweenRecord.h"

namespace {

const tween::Linear linearCurve;
const tween::Sine sineCurve;
const tween::Quint quintCurve;
const tween::Quart quartCurve;
const tween::Quad quadCurve;
const tween::Expo expoCurve;
const tween::Elastic elasticCurve;
const tween::Cubic cubicCurve;
const tween::Circ circCurve;
const tween::Bounce bounceCurve;
const tween::Back backCurve;

// Indexed by the curve numbers that code and particle files use.
const tween::Easing* const curves[] = {
    &linearCurve, &sineCurve, &quintCurve, &quartCurve, &quadCurve,    &expoCurve,
    &elasticCurve, &cubicCurve, &circCurve, &bounceCurve, &backCurve,
};
const int curveCount = static_cast<int>(sizeof(curves) / sizeof(curves[0]));

int ClampCurve(int curve) { return std::min(std::max(curve, 0), curveCount - 1); }

// Marks a slot whose float lost its last tween; probing goes on past it.
float* const kVacated = reinterpret_cast<float*>(alignof(float));

std::size_t SlotOf(const float* target, std::size_t mask) {
    auto bits = reinterpret_cast<std::uintptr_t>(target);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits >> 20) & mask;
}

}  // namespace

Tweener* Tweener::GetInstance() {
    static Tweener instance;
    return &instance;
}

Tweener::Tweener() = default;

Tweener::~Tweener() {
    // Owners and holders may outlive the engine (static objects at exit):
    // leave them no links into freed records.
    for (const std::unique_ptr<TweenRecord>& record : pool) {
        TweenList::Unlink(record.get(), TweenList::OWNER);
        TweenList::Unlink(record.get(), TweenList::COMPLETION);
    }
}

float Tweener::Ease(int curve, int mode, float t, float b, float c, float d) {
    const tween::Easing* easing = curves[ClampCurve(curve)];
    switch (mode) {
        case 0: return easing->easeIn(t, b, c, d);
        case 1: return easing->easeOut(t, b, c, d);
        case 2: return easing->easeInOut(t, b, c, d);
        default: return 0.0f;
    }
}

void Tweener::Schedule(const std::pair<float*, float>* properties, std::size_t count, int curve, int mode,
                       double delayMilliseconds, double durationMilliseconds, Callback* completion,
                       TweenOwner* owner) {
    TweenRecord* record = Acquire();
    TweenParams& params = record->params;
    params.duration = durationMilliseconds;
    // An unknown curve (an emitter without a definition says -1) would index
    // past the table on every frame.
    params.curve = static_cast<uint16_t>(ClampCurve(curve));
    params.mode = static_cast<uint16_t>(mode);
    params.delay = delayMilliseconds;
    params.elapsed = 0.0;
    params.delayDone = delayMilliseconds <= 0.0;
    params.removed = false;
    params.pausedBy = 0;
    params.completion = completion;
    params.properties.clear();
    for (std::size_t i = 0; i < count; ++i) {
        TweenProperty property;
        property.target = properties[i].first;
        property.endValue = properties[i].second;
        property.startValue = property.target ? *property.target : 0.0f;
        params.properties.push_back(property);
    }
    // Linked once the vector has stopped moving.
    for (TweenProperty& property : params.properties) {
        property.record = record;
        if (property.target) LinkTarget(&property);
    }
    if (completion) completion->tweens.Link(record);
    if (owner) owner->tweens.Link(record);
    tweens.push_back(record);
}

void Tweener::Update(double nowMilliseconds) {
    // A completion that advanced the clock again would run the walk inside
    // itself and compact the list under the outer walk.
    if (updating) return;
    updating = true;

    if (lastTime == 0.0) lastTime = nowMilliseconds;
    const double step = nowMilliseconds - lastTime;

    // By index and re-reading the size: completions append to the list, and
    // what they append is advanced by the same step in this same walk.
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        TweenParams& params = tweens[i]->params;
        if (params.removed || params.pausedBy != 0) continue;
        params.elapsed += step;

        if (!params.delayDone) {
            if (params.elapsed > params.delay) {
                // Start from where the float is now, so a tween queued behind
                // another one on the same float picks up where it ended.
                for (TweenProperty& property : params.properties) {
                    if (property.target) property.startValue = *property.target;
                }
                params.delayDone = true;
                params.elapsed = 0.0;
            }
            continue;
        }

        const double wholeElapsed = std::trunc(params.elapsed);
        const double wholeDuration = std::trunc(params.duration);
        if (wholeElapsed >= wholeDuration || params.properties.empty()) {
            for (const TweenProperty& property : params.properties) {
                if (property.target) *property.target = property.endValue;
            }
            // Marked before the call, so whatever the completion cancels or
            // deletes (this tween, its holder, its owner) finds it finished.
            params.removed = true;
            if (params.completion) params.completion->Run();
            continue;
        }

        const float t = static_cast<float>(wholeElapsed);
        const float d = static_cast<float>(wholeDuration);
        for (const TweenProperty& property : params.properties) {
            if (!property.target) continue;
            *property.target = Ease(params.curve, params.mode, t, property.startValue,
                                    property.endValue - property.startValue, d);
        }
    }

    if (lastTime != 0.0) lastTime = nowMilliseconds;
    DropRemoved();
    updating = false;
}

void Tweener::RemoveTweensOf(float* target) {
    const TargetSlot* slot = target ? FindTarget(target) : nullptr;
    if (!slot) return;
    for (TweenProperty* property = slot->first; property; property = property->nextOnTarget)
        property->record->params.removed = true;
}

bool Tweener::IsTweening(float* target) {
    const TargetSlot* slot = target ? FindTarget(target) : nullptr;
    if (!slot) return false;
    for (const TweenProperty* property = slot->first; property; property = property->nextOnTarget)
        if (!property->record->params.removed) return true;
    return false;
}

Tweener::TargetSlot* Tweener::FindTarget(float* target) {
    if (targets.empty()) return nullptr;
    const std::size_t mask = targets.size() - 1;
    for (std::size_t i = SlotOf(target, mask);; i = (i + 1) & mask) {
        TargetSlot& slot = targets[i];
        if (slot.target == target) return &slot;
        if (!slot.target) return nullptr;
    }
}

void Tweener::LinkTarget(TweenProperty* property) {
    if (TargetSlot* slot = FindTarget(property->target)) {
        property->nextOnTarget = slot->first;
        slot->first->prevOnTarget = property;
        slot->first = property;
        return;
    }
    // At most half the slots taken keeps the probes short and one empty.
    if ((targetsTaken + 1) * 2 > targets.size()) GrowTargets();
    const std::size_t mask = targets.size() - 1;
    std::size_t i = SlotOf(property->target, mask);
    while (targets[i].target && targets[i].target != kVacated) i = (i + 1) & mask;
    if (!targets[i].target) ++targetsTaken;
    targets[i].target = property->target;
    targets[i].first = property;
}

void Tweener::UnlinkTarget(TweenProperty* property) {
    if (property->prevOnTarget) {
        property->prevOnTarget->nextOnTarget = property->nextOnTarget;
    } else if (TargetSlot* slot = FindTarget(property->target)) {
        slot->first = property->nextOnTarget;
        if (!slot->first) slot->target = kVacated;
    }
    if (property->nextOnTarget) property->nextOnTarget->prevOnTarget = property->prevOnTarget;
    property->prevOnTarget = property->nextOnTarget = nullptr;
}

void Tweener::GrowTargets() {
    std::vector<TargetSlot> old;
    old.swap(targets);
    std::size_t live = 0;
    for (const TargetSlot& slot : old)
        if (slot.target && slot.target != kVacated) ++live;
    // Rebuilding also clears the vacated slots; grow only when the live ones need it.
    std::size_t size = std::max<std::size_t>(old.size(), 64);
    while ((live + 1) * 4 > size) size *= 2;
    targets.assign(size, TargetSlot());
    targetsTaken = 0;
    const std::size_t mask = size - 1;
    for (const TargetSlot& slot : old) {
        if (!slot.target || slot.target == kVacated) continue;
        std::size_t i = SlotOf(slot.target, mask);
        while (targets[i].target) i = (i + 1) & mask;
        targets[i] = slot;
        ++targetsTaken;
    }
}

void Tweener::RemoveTweensByCallback(Callback* holder) {
    if (!holder) return;
    // Compares addresses only, never reads the holder: callers that delete
    // it first and cancel second stay harmless (its deletion already
    // cancelled these tweens).
    for (TweenRecord* record : tweens) {
        if (record->params.completion == holder) record->params.removed = true;
    }
}

unsigned Tweener::PauseAll() {
    if (++lastPause == 0) ++lastPause;
    for (TweenRecord* record : tweens) {
        TweenParams& params = record->params;
        if (!params.removed && params.pausedBy == 0) params.pausedBy = lastPause;
    }
    return lastPause;
}

void Tweener::Resume(unsigned pause) {
    if (pause == 0) return;
    for (TweenRecord* record : tweens) {
        if (record->params.pausedBy == pause) record->params.pausedBy = 0;
    }
}

void Tweener::RemovePaused(unsigned pause) {
    if (pause == 0) return;
    for (TweenRecord* record : tweens) {
        TweenParams& params = record->params;
        if (params.pausedBy == pause) {
            params.pausedBy = 0;
            params.removed = true;
        }
    }
}

TweenRecord* Tweener::Acquire() {
    if (spare.empty()) {
        pool.push_back(std::make_unique<TweenRecord>());
        // Recycling never has to grow this later, mid-frame.
        spare.reserve(pool.size());
        return pool.back().get();
    }
    TweenRecord* record = spare.back();
    spare.pop_back();
    return record;
}

void Tweener::Recycle(TweenRecord* record) {
    TweenList::Unlink(record, TweenList::OWNER);
    TweenList::Unlink(record, TweenList::COMPLETION);
    record->params.completion = nullptr;
    for (TweenProperty& property : record->params.properties)
        if (property.target) UnlinkTarget(&property);
    record->params.properties.clear();
    spare.push_back(record);
}

void Tweener::DropRemoved() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        TweenRecord* record = tweens[i];
        if (record->params.removed) Recycle(record);
        else tweens[kept++] = record;
    }
    tweens.resize(kept);
}
