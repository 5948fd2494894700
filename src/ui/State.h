#pragma once
#include <string>
#include <vector>

class Framebuffer;
class StateManager;
class Transition;
class UIButton;

// Base of every screen: menus, play states and dialogs. Heap objects, owned
// by the StateManager once handed to it.
class State {
public:
    enum Status : int { RUNNING = 0, STOPPED = 1, ENTERING = 2, EXITING = 3 };

    State();
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Subclasses call this from their own update for the pause key, the menu
    // navigation and the transitions.
    virtual void Update(float dt);
    virtual void Draw() = 0;
    virtual void Exit(bool keep);
    virtual void Enter();
    virtual void OnExitDone(bool keep);
    virtual void OnEnterDone();
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void SetActive(bool value);
    // Pushes the pause menu over this state, on a copy of the last picture.
    virtual void OpenPauseMenu();

    // The pause menu stands above the state stack, so start-up tells the
    // stack how to make it; it takes the screen copy. Null: no pause menu.
    using PauseMenuMaker = State* (*)(Framebuffer* screenCopy);
    static void SetPauseMenuMaker(PauseMenuMaker maker);

    void SelectNext();
    void SelectPrevious();
    void SelectItem(unsigned int index);
    void HandleMenuInput();
    // Copies the last finished picture into the bound framebuffer.
    void DrawScreenCopy();

    StateManager* GetOwner() const { return owner; }
    const std::string& GetName() const { return name; }
    int GetStatus() const { return status; }
    bool IsActive() const { return active; }
    bool IsOverlay() const { return overlay; }
    bool IsFinished() const { return finished; }
    bool IsPausable() const { return pausable; }
    unsigned int GetSelected() const { return selected; }
    Transition* GetInTransition() const { return inTransition; }
    Transition* GetOutTransition() const { return outTransition; }

protected:
    StateManager* owner = nullptr;
    bool active = true;
    bool overlay = false;
    bool finished = false;
    bool pausable = false;
    Transition* inTransition = nullptr;   // owned
    Transition* outTransition = nullptr;  // owned
    int status = STOPPED;
    std::string name = "State";
    std::vector<UIButton*> menuItems;  // not owned
    unsigned int selected = 0;

private:
    void MoveSelection(unsigned int index);

    friend class StateManager;
};
