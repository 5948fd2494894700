#include "app/Callback.h"

Callback& Callback::operator=(const Callback& other) {
    enabled = other.enabled;
    function = other.function;
    return *this;
}

Callback::~Callback() = default;

void Callback::Run() {
    if (!function) return;
    // Completions often end the life of the object they belong to, holder
    // included; the call must not run out of a destroyed std::function.
    std::function<void()> call = function;
    call();
}
