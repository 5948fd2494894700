#pragma once

class Callback;
class State;

// Timed progress from 0 to 1 (in) or 1 to 0 (out) that a state plays when it
// comes in and goes out. On completion it tells its owner state and runs its
// completion holder. Owned by the state that holds it.
class Transition {
public:
    Transition() = default;
    virtual ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    virtual void Update(float dt);
    virtual void Draw() {}

    // direction 0 in, 1 out; keep is handed on to State::OnExitDone.
    void Trigger(int direction, bool keep);
    void Complete();

    State* owner = nullptr;        // not owned; told on completion
    Callback* completion = nullptr;  // owned; run at every completion
    int direction = 0;
    float progress = 0.0f;
    float duration = 2.0f;  // seconds
    float elapsed = 0.0f;
    bool active = false;
    bool keep = false;
};
