#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "app/TweenList.h"

// A completion holder: the object that schedules work keeps the pointer,
// cancels through it and deletes it. Deleting a holder also cancels every
// tween that would still run it, so a forgotten cancel cannot call through
// freed memory.
class Callback {
public:
    Callback() = default;
    template <typename F,
              typename = std::enable_if_t<!std::is_same<std::decay_t<F>, Callback>::value>>
    explicit Callback(F&& f) : enabled(true), function(std::forward<F>(f)) {}
    // A copy carries the function, not the tweens scheduled with the original.
    Callback(const Callback& other) : enabled(other.enabled), function(other.function) {}
    Callback& operator=(const Callback& other);
    virtual ~Callback();

    void Reset() { enabled = false; function = nullptr; }
    // Safe when the function deletes this holder (or the object owning it).
    void Run();

    bool enabled = false;
    std::function<void()> function;

private:
    friend class Tweener;
    TweenList tweens{TweenList::COMPLETION};
};
