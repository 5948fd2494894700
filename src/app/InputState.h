#pragma once
#include <SDL2/SDL.h>

#include <glm/vec2.hpp>

#include "app/GamePadState.h"

// The one place where the game reads the keyboard, the mouse and a game
// controller. The event pump feeds mouse and controller events as they
// arrive; the once-per-frame snapshot (Update) turns them into "now" and
// "before" pairs so presses and releases can be told apart, and decides
// which device the player is using.
//
// Timing callers see: keyboard and mouse-button queries during a frame's
// update refer to the snapshot taken at the end of the previous frame;
// controller button queries compare the buttons as this frame's events left
// them with that snapshot. A key or mouse button pressed and released again
// between two snapshots (a click during a slow frame) is down at the first
// snapshot after its press and up at the next one, so no press is lost.
class InputState {
public:
    // Reads the keyboard: same shape as SDL_GetKeyboardState.
    using KeyboardSource = const Uint8* (*)(int* numkeys);
    // Answers whether the mouse reports relative motion: same shape as
    // SDL_GetRelativeMouseMode.
    using RelativeMouseSource = SDL_bool (*)();

    static constexpr int kKeyCount = 512;

    static InputState* GetInstance();

    // Public so tests can build a private instance; the game uses GetInstance.
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // One SDL event of the kinds the frame hands over (mouse motion, button
    // and wheel, key presses, controller axis, button and device events);
    // others are ignored. The keyboard itself is read at the snapshot; a key
    // press event only makes sure the press is seen there.
    void HandleEvent(const SDL_Event& event);

    void OnMouseMotion(float x, float y);
    void OnAxisMotion(int axis, int value);
    // Opens the first attached game controller (SDL's built-in mapping
    // database decides what is one); harmless when none is attached or the
    // controller subsystem is not running.
    void OpenController();

    // The snapshot: once per frame after the states' update, and once more
    // by a menu that is being built, so the press that opened it counts as
    // already seen.
    void Update();

    bool IsKeyPressed(int scancode) const;
    bool IsMouseLeftPressed() const;
    glm::vec2 GetLeftStick() const;
    glm::vec2 GetRightStick() const;
    // Controller buttons by control code (12 to 21 of the bindings); any
    // other code reads as not down.
    bool IsButtonDown(int code) const;
    bool IsButtonPressed(int code) const;
    bool AnyGamepadButtonPressed() const;

    // The SDL controller button of a control code, -1 for codes that name
    // no controller button.
    static int ButtonForCode(int code);

    // Test seams; null restores SDL's own.
    void SetKeyboardSource(KeyboardSource source);
    void SetRelativeMouseSource(RelativeMouseSource source);
    // Whether the mouse reports relative motion (first-person views).
    bool IsRelativeMouseMode() const { return relativeMouseSource() == SDL_TRUE; }

    int deadZone = 4800;     // raw axis units of 32768
    bool cursorHidden = false;
    int inputMode = 0;       // 0 keyboard and mouse, 2 game controller
    int previousInputMode = 0;
    bool modeChanged = false;  // true for the one snapshot after a change

    Uint8 keysNow[kKeyCount] = {};
    Uint8 keysBefore[kKeyCount] = {};
    // Counts the key as held since the last snapshot, so the press under way
    // is not a fresh one: a screen opened by a key must not answer it too.
    void SwallowPress(int scancode) {
        if (scancode >= 0 && scancode < kKeyCount) keysNow[scancode] = keysBefore[scancode] = 1;
    }

    glm::vec2 mouseDelta{0.f, 0.f};
    glm::vec2 mousePosition{0.f, 0.f};
    glm::vec2 previousMousePosition{0.f, 0.f};
    // A user that consumes a click clears leftRaw and leftNow.
    void ConsumeClick() { leftRaw = leftNow = false; }
    bool leftRaw = false, leftNow = false, leftBefore = false;
    int wheel = 0;  // vertical amount of this frame's last wheel event
    bool middleRaw = false, middleNow = false, middleBefore = false;
    // Presses since the last snapshot, and releases held back until the
    // snapshot after it has shown them.
    Uint8 keysPressedSinceSnapshot[kKeyCount] = {};
    bool leftPressUnseen = false, leftReleaseHeld = false;
    bool middlePressUnseen = false, middleReleaseHeld = false;

    GamePadState controller{-1};
    // Written every frame by the on-screen gamepad cursor; picking reads it
    // in controller mode.
    glm::vec2 gamepadCursorPosition{0.f, 0.f};
    // Copies of the controller's axes taken at the snapshot.
    glm::vec2 leftStick{0.f, 0.f};
    glm::vec2 rightStick{0.f, 0.f};
    float leftTrigger = 0.f;
    float rightTrigger = 0.f;

private:
    void OnButtonEvent(bool down, bool& raw, bool& pressUnseen, bool& releaseHeld);
    void UseMouse();
    void UseController();
    void CloseController();

    SDL_GameController* controllerHandle = nullptr;
    KeyboardSource keyboardSource = &SDL_GetKeyboardState;
    RelativeMouseSource relativeMouseSource = &SDL_GetRelativeMouseMode;
};
