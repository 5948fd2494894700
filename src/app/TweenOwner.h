#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "app/Callback.h"
#include "app/TweenList.h"

// Held (as a member or base) by any object whose floats are tweened or whose
// methods are called back by tweens. Everything scheduled with it as owner
// is cancelled when it is destroyed, and the completion holders it made are
// deleted after that, so deleting the object never leaves a tween writing to
// it or calling into it, whether the engine is idle or in its update walk.
//
// Member order matters: declare the owner after the floats it protects is not
// needed (cancelling touches no target), but declare it so that it is
// destroyed before anything its callbacks read, i.e. last among members.
class TweenOwner {
public:
    TweenOwner() = default;
    ~TweenOwner();
    TweenOwner(const TweenOwner&) = delete;
    TweenOwner& operator=(const TweenOwner&) = delete;

    // A holder that lives exactly as long as this owner.
    template <typename F>
    Callback* MakeCallback(F&& function) {
        return Adopt(new Callback(std::forward<F>(function)));
    }
    // Takes over a holder made elsewhere; null is passed through.
    Callback* Adopt(Callback* holder);
    // Deletes one adopted holder now, cancelling its tweens; any other
    // pointer is left alone.
    void DeleteCallback(Callback* holder);

    // Cancels every tween scheduled with this owner; adopted holders stay.
    void CancelAll();
    bool HasTweens() const { return !tweens.Empty(); }

private:
    friend class Tweener;
    TweenList tweens{TweenList::OWNER};
    std::vector<std::unique_ptr<Callback>> holders;
};
