#include "app/InputState.h"

#include <cstdlib>
#include <cstring>

#include "app/AppGlobals.h"

namespace {
const float kAxisRange = 32768.f;

// Control codes 12 to 21 of the bindings, in order. The names follow one
// controller family's labels, so "OPTIONS" is SDL's START and "START" its BACK.
const int kButtonOfCode[10] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
};
const int kFirstButtonCode = 12;
const int kLastCheckedCode = 28;
}  // namespace

InputState* InputState::GetInstance() {
    static InputState instance;
    return &instance;
}

InputState::InputState() {
    // A controller attached at start makes the game start in controller
    // mode, without a mode-changed signal.
    OpenController();
}

InputState::~InputState() {
    // SDL_Quit closes every open controller itself; closing again after it
    // would touch freed memory (the singleton dies after SDL_Quit).
    if (controllerHandle && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controllerHandle);
}

void InputState::UseMouse() {
    inputMode = 0;
    cursorHidden = false;
}

void InputState::UseController() {
    inputMode = 2;
    cursorHidden = true;
}

void InputState::CloseController() {
    if (controllerHandle && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controllerHandle);
    controllerHandle = nullptr;
}

void InputState::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            UseMouse();
            if (relativeMouseSource())
                OnMouseMotion(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            else
                OnMouseMotion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            UseMouse();
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT)
                OnButtonEvent(down, leftRaw, leftPressUnseen, leftReleaseHeld);
            else if (event.button.button == SDL_BUTTON_MIDDLE)
                OnButtonEvent(down, middleRaw, middlePressUnseen, middleReleaseHeld);
            break;
        }
        case SDL_KEYDOWN: {
            // A repeat comes from a key already held: the snapshot sees it
            // while it is held, and it must not outlast its release.
            if (event.key.repeat) break;
            const int scancode = static_cast<int>(event.key.keysym.scancode);
            if (scancode >= 0 && scancode < kKeyCount) keysPressedSinceSnapshot[scancode] = 1;
            break;
        }
        case SDL_MOUSEWHEEL:
            UseMouse();
            wheel = event.wheel.y;
            break;
        case SDL_CONTROLLERAXISMOTION:
            OnAxisMotion(event.caxis.axis, event.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            UseController();
            controller.buttonsNow[event.cbutton.button] = true;
            break;
        case SDL_CONTROLLERBUTTONUP:
            controller.buttonsNow[event.cbutton.button] = false;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController();
            UseController();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Unplugging a second, unused controller must not cut off the
            // one in use.
            if (controller.instanceId >= 0 && event.cdevice.which != controller.instanceId) break;
            CloseController();
            controller = GamePadState(-1);
            UseMouse();
            break;
        default:
            break;
    }
}

// A release that would undo a press no snapshot has shown yet waits for the
// snapshot after the one that shows it.
void InputState::OnButtonEvent(bool down, bool& raw, bool& pressUnseen, bool& releaseHeld) {
    if (down) {
        raw = true;
        pressUnseen = true;
        releaseHeld = false;
    } else if (pressUnseen && raw) {
        releaseHeld = true;
    } else {
        raw = false;
    }
}

void InputState::OnMouseMotion(float x, float y) {
    if (relativeMouseSource()) {
        mousePosition.x += x;
        mousePosition.y += y;
    } else {
        mousePosition = glm::vec2(x, y);
    }
}

void InputState::OnAxisMotion(int axis, int value) {
    if (controller.instanceId < 0) return;
    if (axis < 0 || axis >= 6) return;
    const float span = kAxisRange - static_cast<float>(deadZone);
    if (std::abs(value) > deadZone) {
        UseController();
        // The dead zone's edge reads 0 and full deflection 1 (exactly -1 at
        // -32768; 32767 falls a hair short of 1).
        const float shifted = value > 0 ? static_cast<float>(value - deadZone) : static_cast<float>(value + deadZone);
        controller.axes[axis] = shifted / span;
    } else {
        controller.axes[axis] = 0.f;
    }
}

void InputState::OpenController() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* handle = SDL_GameControllerOpen(i);
        if (!handle) continue;
        // Opened before the old handle is closed: reopening the same device
        // then only moves SDL's reference count, never drops the device.
        CloseController();
        controllerHandle = handle;
        controller = GamePadState(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle)));
        controller.connected = true;
        inputMode = 2;
        previousInputMode = 2;
        cursorHidden = true;
        return;
    }
}

void InputState::Update() {
    leftStick = glm::vec2(controller.axes[0], controller.axes[1]);
    rightStick = glm::vec2(controller.axes[2], controller.axes[3]);
    leftTrigger = controller.axes[4];
    rightTrigger = controller.axes[5];

    mouseDelta = mousePosition - previousMousePosition;
    previousMousePosition = mousePosition;

    leftBefore = leftNow;
    leftNow = leftRaw;
    middleBefore = middleNow;
    middleNow = middleRaw;
    // A click that came and went since the last snapshot is down in this
    // one; its release shows in the next.
    const auto settle = [](bool& raw, bool& pressUnseen, bool& releaseHeld) {
        if (releaseHeld) raw = false;
        pressUnseen = releaseHeld = false;
    };
    settle(leftRaw, leftPressUnseen, leftReleaseHeld);
    settle(middleRaw, middlePressUnseen, middleReleaseHeld);

    wheel = 0;

    std::memcpy(keysBefore, keysNow, sizeof keysNow);
    std::memset(keysNow, 0, sizeof keysNow);
    int count = 0;
    const Uint8* keys = keyboardSource(&count);
    if (keys && count > 0) std::memcpy(keysNow, keys, static_cast<size_t>(count < kKeyCount ? count : kKeyCount));
    // A key already up again by now was still pressed since the last
    // snapshot: it is down in this one and up in the next.
    for (int i = 0; i < kKeyCount; ++i) keysNow[i] |= keysPressedSinceSnapshot[i];
    std::memset(keysPressedSinceSnapshot, 0, sizeof keysPressedSinceSnapshot);

    if (controller.connected) controller.buttonsBefore = controller.buttonsNow;

    if (cursorHidden) {
        CursorRequest = CURSOR_HIDDEN;
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_ShowCursor(SDL_ENABLE);
    }

    modeChanged = inputMode != previousInputMode;
    previousInputMode = inputMode;
}

bool InputState::IsKeyPressed(int scancode) const {
    if (scancode < 0 || scancode >= kKeyCount) return false;
    return keysNow[scancode] && !keysBefore[scancode];
}

bool InputState::IsMouseLeftPressed() const { return leftNow && !leftBefore; }

glm::vec2 InputState::GetLeftStick() const { return glm::vec2(controller.axes[0], controller.axes[1]); }

glm::vec2 InputState::GetRightStick() const { return glm::vec2(controller.axes[2], controller.axes[3]); }

int InputState::ButtonForCode(int code) {
    if (code < kFirstButtonCode || code >= kFirstButtonCode + 10) return -1;
    return kButtonOfCode[code - kFirstButtonCode];
}

bool InputState::IsButtonDown(int code) const {
    const int button = ButtonForCode(code);
    return button >= 0 && controller.IsDown(button);
}

bool InputState::IsButtonPressed(int code) const {
    const int button = ButtonForCode(code);
    return button >= 0 && controller.IsDown(button) && !controller.WasDown(button);
}

bool InputState::AnyGamepadButtonPressed() const {
    for (int code = 0; code <= kLastCheckedCode; ++code)
        if (IsButtonPressed(code)) return true;
    return false;
}

void InputState::SetKeyboardSource(KeyboardSource source) {
    keyboardSource = source ? source : &SDL_GetKeyboardState;
}

void InputState::SetRelativeMouseSource(RelativeMouseSource source) {
    relativeMouseSource = source ? source : &SDL_GetRelativeMouseMode;
}
