#include "ui/Transition.h"

#include "app/Callback.h"
#include "app/Log.h"
#include "ui/State.h"
#include "app/Tweener.h"

Transition::~Transition() {
    if (completion) {
        // A delayed tween may have been given this holder too; it must not
        // fire into a holder that is gone.
        Tweener::GetInstance()->RemoveTweensByCallback(completion);
        delete completion;
        completion = nullptr;
    }
}

void Transition::Trigger(int newDirection, bool newKeep) {
    Log::Write("Transition triggered.");
    keep = newKeep;
    active = true;
    direction = newDirection;
    progress = direction != 0 ? 1.0f : 0.0f;
    elapsed = 0.0f;
}

void Transition::Update(float dt) {
    if (!active) return;
    elapsed += dt;
    // A zero duration completes at once; dividing by it would leave a NaN or
    // infinite progress for whoever reads it before the completion.
    if (duration > 0.0f) {
        const float t = elapsed / duration;
        progress = direction == 0 ? t : 1.0f - t;
    }
    if (elapsed >= duration) Complete();
}

void Transition::Complete() {
    active = false;
    progress = direction == 0 ? 1.0f : 0.0f;
    if (owner) {
        if (direction == 1)
            owner->OnExitDone(keep);
        else
            owner->OnEnterDone();
    }
    keep = false;
    // Run even when the holder is disabled: the holder belongs to the
    // transition, not to a tween that could have cancelled it. Run keeps the
    // function alive when it deletes this transition, holder and all.
    if (completion) completion->Run();
}
