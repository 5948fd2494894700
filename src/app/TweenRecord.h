#pragma once
#include "app/TweenParams.h"

class TweenList;

// The engine's copy of a tween. Records never move while they are scheduled,
// so the objects a tween belongs to can reach it directly and cancel it in
// constant time, even in the middle of an update walk.
struct TweenRecord {
    TweenParams params;
    // Intrusive links into up to two lists: the owner whose floats and
    // callbacks the tween touches, and the completion holder it will run.
    TweenList* lists[2] = {nullptr, nullptr};
    TweenRecord* prev[2] = {nullptr, nullptr};
    TweenRecord* next[2] = {nullptr, nullptr};
};
