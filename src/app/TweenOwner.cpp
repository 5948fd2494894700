#include "app/TweenOwner.h"

#include <algorithm>

TweenOwner::~TweenOwner() {
    tweens.CancelAll();
    // Moved out first: a holder's captures may in turn release objects that
    // reach back into this owner while it is being torn down.
    std::vector<std::unique_ptr<Callback>> doomed;
    doomed.swap(holders);
    doomed.clear();
}

Callback* TweenOwner::Adopt(Callback* holder) {
    if (holder) holders.emplace_back(holder);
    return holder;
}

void TweenOwner::DeleteCallback(Callback* holder) {
    auto it = std::find_if(holders.begin(), holders.end(),
                           [holder](const std::unique_ptr<Callback>& h) { return h.get() == holder; });
    if (it == holders.end()) return;
    std::unique_ptr<Callback> doomed = std::move(*it);
    holders.erase(it);
}

void TweenOwner::CancelAll() { tweens.CancelAll(); }
