#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/Tweener.h"

class Callback;
class TweenOwner;

// Scheduling front end of the engine. Times are given in seconds.
//
// Passing an owner is optional: without one, the object whose floats or
// methods a tween reaches must cancel it before it dies (RemoveTweensOf /
// RemoveTweensByCallback); with one, destroying the owner does that.
namespace Tween {

using Property = std::pair<float*, float>;  // target and its end value

// Drives each target from its current value to its end value. Note the
// duration comes last. A disabled holder (or null) means no completion.
void To(std::initializer_list<Property> properties, int curve, int mode, float delay, Callback* completion,
        Tweener* engine, float duration, TweenOwner* owner = nullptr);
void To(const std::vector<Property>& properties, int curve, int mode, float delay, Callback* completion,
        Tweener* engine, float duration, TweenOwner* owner = nullptr);

// Runs the holder once the delay has passed, even when it is disabled.
void DelayedCall(Tweener* engine, float delay, Callback* completion, TweenOwner* owner = nullptr);

void RemoveTweensOf(float* target, Tweener* engine = Tweener::GetInstance());

}  // namespace Tween
