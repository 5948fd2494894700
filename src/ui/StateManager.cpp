#include "ui/StateManager.h"

#include <algorithm>

#include "app/Log.h"
#include "ui/State.h"

StateManager& AppStateManager = *new StateManager();

// Marks a state as being called for the lifetime of the scope; a state
// disposed of meanwhile is deleted when the last such scope ends.
class StateManager::CallScope {
public:
    CallScope(StateManager& manager, State* state) : manager(manager) { manager.inCall.push_back(state); }
    ~CallScope() {
        manager.inCall.pop_back();
        manager.DeleteReleased();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    StateManager& manager;
};

StateManager::~StateManager() {
    Clear();
    // Only reachable if the manager itself went away inside a state's call.
    for (State* state : released) delete state;
    released.clear();
}

bool StateManager::IsInCall(const State* state) const {
    if (deferDepth > 0) return true;
    return std::find(inCall.begin(), inCall.end(), state) != inCall.end();
}

void StateManager::Remove(State* state) {
    auto it = std::find(states.begin(), states.end(), state);
    if (it != states.end()) states.erase(it);
}

void StateManager::Dispose(State* state) {
    if (!state) return;
    if (IsInCall(state)) {
        if (std::find(released.begin(), released.end(), state) == released.end()) released.push_back(state);
        return;
    }
    delete state;
}

void StateManager::DeleteReleased() {
    // A destructor may dispose of further states, so look again after each.
    for (;;) {
        auto it = std::find_if(released.begin(), released.end(), [this](State* s) { return !IsInCall(s); });
        if (it == released.end()) return;
        State* state = *it;
        released.erase(it);
        delete state;
    }
}

void StateManager::ChangeState(State* state) {
    if (!state) return;
    Log::Write("New State set as current State in StateManager: " + state->GetName());
    if (states.empty()) {
        states.push_back(state);
        state->owner = this;
        CallScope scope(*this, state);
        state->Enter();
        return;
    }
    // The states under the top go from the highest down: one may hold what
    // a lower one owns (a room view the factory of the exterior below it).
    while (states.size() > 1) {
        State* lower = states[states.size() - 2];
        {
            CallScope scope(*this, lower);
            lower->OnExitDone(false);
        }
        Remove(lower);
        Dispose(lower);
    }
    // A state made pending earlier is never entered now; nothing else holds it.
    State* replaced = pending;
    pending = state;
    if (replaced && replaced != state) Dispose(replaced);
    if (!states.empty()) {
        State* top = states.back();
        CallScope scope(*this, top);
        top->Exit(false);
    }
}

void StateManager::PushState(State* state) {
    if (!state) return;
    // The log tells which state is on top, whether changed, pushed or
    // popped: what a long run's frames are read against.
    Log::Write("State pushed onto the StateManager: " + state->GetName() + ".");
    state->owner = this;
    {
        CallScope scope(*this, state);
        state->Enter();
    }
    for (size_t i = 0; i < states.size(); ++i) {
        State* below = states[i];
        CallScope scope(*this, below);
        below->SetActive(false);
    }
    states.push_back(state);
}

void StateManager::PopState() {
    if (states.empty()) return;
    State* top = states.back();
    {
        CallScope scope(*this, top);
        top->OnExitDone(false);
    }
    Remove(top);
    Dispose(top);
    if (!states.empty()) {
        State* newTop = states.back();
        Log::Write("State popped from the StateManager, back to: " + newTop->GetName() + ".");
        CallScope scope(*this, newTop);
        newTop->SetActive(true);
    }
}

void StateManager::InsertBelowTop(State* state) {
    if (!state) return;
    state->owner = this;
    const std::ptrdiff_t at = states.empty() ? 0 : static_cast<std::ptrdiff_t>(states.size()) - 1;
    states.insert(states.begin() + at, state);
}

bool StateManager::RemoveBelowTop(State* state) {
    if (!state || states.empty() || states.back() == state) return false;
    auto it = std::find(states.begin(), states.end(), state);
    if (it == states.end()) return false;
    states.erase(it);
    Dispose(state);
    return true;
}

void StateManager::Clear() {
    while (!states.empty()) {
        State* top = states.back();
        states.pop_back();
        Dispose(top);
    }
    // A state still waiting would never be entered into an empty stack and
    // would leak.
    State* waiting = pending;
    pending = nullptr;
    Dispose(waiting);
}

void StateManager::Update(float dt) {
    if (states.empty()) return;

    if (pending && states.back()->status == State::STOPPED) {
        State* old = states.back();
        states.pop_back();
        Dispose(old);
        State* next = pending;
        pending = nullptr;
        states.push_back(next);
        next->owner = this;
        CallScope scope(*this, next);
        next->Enter();
    }

    if (!states.empty() && !states.back()->active) {
        State* top = states.back();
        CallScope scope(*this, top);
        top->SetActive(true);
    }

    // By index, with the size read at every step: a state pushed during an
    // update is updated in the same walk.
    for (size_t i = 0; i < states.size();) {
        State* state = states[i];
        if (state->finished) {
            states.erase(states.begin() + static_cast<std::ptrdiff_t>(i));
            Dispose(state);
            continue;
        }
        if (state->active) {
            CallScope scope(*this, state);
            state->Update(dt);
        }
        ++i;
    }
}

void StateManager::Draw() {
    if (states.empty()) return;
    if (states.size() >= 2) {
        State* top = states.back();
        State* below = states[states.size() - 2];
        if ((top->overlay || top->status != State::RUNNING) && below->status != State::STOPPED) {
            CallScope scope(*this, below);
            below->Draw();
        }
    }
    // Read again: the draw below could have changed the stack.
    if (states.empty()) return;
    State* top = states.back();
    if (top->status != State::STOPPED) {
        CallScope scope(*this, top);
        top->Draw();
    }
}
