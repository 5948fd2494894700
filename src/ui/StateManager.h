#pragma once
#include <vector>

class State;

// The stack of states; the back is the top, the one being played. States
// below it stay alive and inactive.
//
// A state may ask the manager to remove itself (or to clear the stack) from
// inside its own update, draw, transition completion or any other call the
// manager is making into it. It then leaves the stack at once and is never
// called again by the manager, but it is deleted only when that call has
// returned, so the code still running in it never touches freed memory.
class StateManager {
public:
    StateManager() = default;
    virtual ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    // Replaces everything by the state: the lower states go at once, the top
    // plays its out-transition, and the state is entered once the top has
    // stopped. Takes ownership.
    void ChangeState(State* state);
    // Takes ownership.
    void PushState(State* state);
    void PopState();
    // Puts the state directly below the top, without entering it or
    // touching the others; on an empty stack it becomes the only one. Takes
    // ownership.
    void InsertBelowTop(State* state);
    // Takes a state that is not the top out of the stack and deletes it; any
    // other state is left alone. False when it was not removed.
    bool RemoveBelowTop(State* state);
    // Deletes every state, top first, and a state still waiting to be
    // entered; no exit calls.
    void Clear();

    void Update(float dt);
    void Draw();

    // While one exists, no state is deleted: states removed meanwhile are
    // deleted when the last such scope ends. The frame holds one around the
    // tween engine and the loaders' polls, whose callbacks may belong to a
    // state that changes or pops itself.
    class DeferDeletion {
    public:
        explicit DeferDeletion(StateManager& manager) : manager(manager) { ++manager.deferDepth; }
        ~DeferDeletion() {
            --manager.deferDepth;
            manager.DeleteReleased();
        }
        DeferDeletion(const DeferDeletion&) = delete;
        DeferDeletion& operator=(const DeferDeletion&) = delete;

    private:
        StateManager& manager;
    };

    const std::vector<State*>& GetStates() const { return states; }
    State* GetTop() const { return states.empty() ? nullptr : states.back(); }
    State* GetPending() const { return pending; }

private:
    class CallScope;

    // Deletes the state now, or as soon as the manager's call into it returns.
    void Dispose(State* state);
    void DeleteReleased();
    bool IsInCall(const State* state) const;
    void Remove(State* state);

    std::vector<State*> states;  // owned
    State* pending = nullptr;    // owned; not on the stack yet
    // States whose operations the manager is running right now, innermost
    // last; a state can appear more than once when calls nest.
    std::vector<State*> inCall;
    // Off the stack, waiting for their running call to return.
    std::vector<State*> released;
    int deferDepth = 0;
};

// The game's stack. Shutdown empties it while the services its states use are
// still up. A process that ends another way (exit() from a library's fatal
// error handler, such as Xlib's when the display is lost, in the middle of a
// frame) destroys the services built during main (the tween engine, the audio
// and resource managers) before the objects built ahead of it, and those in
// no order of ours (the log's file name among them); its display is gone too.
// States torn down then would reach freed memory or a dead connection. So this
// manager is never destroyed: states still on it at exit are left to the
// operating system, as a kill leaves them, and none of their code runs then.
extern StateManager& AppStateManager;
