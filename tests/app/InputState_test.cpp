#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "app/AppGlobals.h"
#include "app/InputState.h"

namespace {

// The keyboard the snapshot reads: one array the test writes into.
Uint8 g_keys[512];
const Uint8* FakeKeyboard(int* count) {
    if (count) *count = 512;
    return g_keys;
}
SDL_bool g_relative = SDL_FALSE;
SDL_bool FakeRelative() { return g_relative; }

SDL_Event MakeEvent(Uint32 type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}
SDL_Event Axis(int axis, int value) {
    SDL_Event e = MakeEvent(SDL_CONTROLLERAXISMOTION);
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}
SDL_Event PadButton(bool down, int button) {
    SDL_Event e = MakeEvent(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP);
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event MouseButton(bool down, int button) {
    SDL_Event e = MakeEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    e.button.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event MouseMotion(int x, int y, int xrel, int yrel) {
    SDL_Event e = MakeEvent(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}
SDL_Event Device(Uint32 type, int which) {
    SDL_Event e = MakeEvent(type);
    e.cdevice.which = which;
    return e;
}

// A private input state on the fake keyboard; PlugController stands in for
// an opened device, which this machine does not have.
class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_keys, 0, sizeof g_keys);
        g_relative = SDL_FALSE;
        input.SetKeyboardSource(&FakeKeyboard);
        input.SetRelativeMouseSource(&FakeRelative);
        CursorRequest = 0;
    }
    void TearDown() override { CursorRequest = 0; }

    void PlugController(int id = 7) {
        input.controller = GamePadState(id);
        input.controller.connected = true;
    }

    InputState input;
};

TEST_F(InputStateTest, AxisDeadZoneAndScaling) {
    PlugController();
    struct Case { int value; float expected; };
    const Case cases[] = {
        {0, 0.f},
        {4800, 0.f},
        {-4800, 0.f},
        {4801, 1.f / 27968.f},
        {-4801, -1.f / 27968.f},
        {32767, 27967.f / 27968.f},
        {-32768, -1.f},
    };
    for (const Case& c : cases) {
        for (int axis = 0; axis < 6; ++axis) {
            input.controller.axes[axis] = 0.5f;  // a dead-zone value must reset it
            input.HandleEvent(Axis(axis, c.value));
            EXPECT_EQ(input.controller.axes[axis], c.expected) << "axis " << axis << " value " << c.value;
        }
    }
    // Axes that SDL does not define change nothing and do not overrun.
    input.HandleEvent(Axis(6, 30000));
    input.HandleEvent(Axis(255, 30000));
    for (int axis = 0; axis < 6; ++axis) EXPECT_EQ(input.controller.axes[axis], -1.f);
}

TEST_F(InputStateTest, AxisOnlySwitchesModeBeyondTheDeadZone) {
    PlugController();
    input.HandleEvent(Axis(0, 4800));
    EXPECT_EQ(input.inputMode, 0);
    EXPECT_FALSE(input.cursorHidden);
    input.HandleEvent(Axis(0, -4801));
    EXPECT_EQ(input.inputMode, 2);
    EXPECT_TRUE(input.cursorHidden);
}

TEST_F(InputStateTest, AxisWithoutControllerChangesNothing) {
    input.HandleEvent(Axis(0, 32767));
    input.HandleEvent(Axis(5, 32767));
    EXPECT_EQ(input.inputMode, 0);
    EXPECT_FALSE(input.cursorHidden);
    for (float a : input.controller.axes) EXPECT_EQ(a, 0.f);
}

TEST_F(InputStateTest, SticksAreLiveAndTheirCopiesTakenAtTheSnapshot) {
    PlugController();
    const int values[6] = {32767, -32768, 10000, -10000, 20000, 32767};
    for (int axis = 0; axis < 6; ++axis) input.HandleEvent(Axis(axis, values[axis]));
    EXPECT_EQ(input.GetLeftStick().x, input.controller.axes[0]);
    EXPECT_EQ(input.GetLeftStick().y, -1.f);
    EXPECT_EQ(input.GetRightStick().x, input.controller.axes[2]);
    EXPECT_EQ(input.GetRightStick().y, input.controller.axes[3]);
    EXPECT_EQ(input.leftStick.x, 0.f);  // no snapshot yet
    input.Update();
    EXPECT_EQ(input.leftStick.x, input.controller.axes[0]);
    EXPECT_EQ(input.leftStick.y, input.controller.axes[1]);
    EXPECT_EQ(input.rightStick.x, input.controller.axes[2]);
    EXPECT_EQ(input.rightStick.y, input.controller.axes[3]);
    EXPECT_EQ(input.leftTrigger, input.controller.axes[4]);
    EXPECT_EQ(input.rightTrigger, input.controller.axes[5]);
}

SDL_Event Key(int scancode) {
    SDL_Event e = MakeEvent(SDL_KEYDOWN);
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    return e;
}

TEST_F(InputStateTest, KeyPressIsSeenInExactlyOneSnapshot) {
    const int space = SDL_SCANCODE_SPACE;
    g_keys[space] = 1;
    input.Update();
    EXPECT_TRUE(input.IsKeyPressed(space));
    input.Update();
    EXPECT_FALSE(input.IsKeyPressed(space));  // still held
    EXPECT_TRUE(input.keysNow[space]);

    for (int scancode : {-1, 512, 100000}) EXPECT_FALSE(input.IsKeyPressed(scancode)) << scancode;
    // Keys never change the input mode.
    input.inputMode = 2;
    g_keys[SDL_SCANCODE_W] = 1;
    input.Update();
    EXPECT_EQ(input.inputMode, 2);
}

// A slow frame must not swallow a press: a key or button that went down
// and up again between two snapshots is down at the first and up at the
// next, so it reads once as pressed and once as released.
TEST_F(InputStateTest, APressAndReleaseBetweenSnapshotsIsAPressThenAReleaseNext) {
    const int space = SDL_SCANCODE_SPACE;
    input.HandleEvent(Key(space));  // the keyboard is up again by the snapshot
    input.HandleEvent(MouseButton(true, SDL_BUTTON_LEFT));
    input.HandleEvent(MouseButton(false, SDL_BUTTON_LEFT));
    input.HandleEvent(MouseButton(true, SDL_BUTTON_MIDDLE));
    input.HandleEvent(MouseButton(false, SDL_BUTTON_MIDDLE));
    input.Update();
    EXPECT_TRUE(input.IsKeyPressed(space));
    EXPECT_TRUE(input.IsMouseLeftPressed());
    EXPECT_TRUE(input.middleNow && !input.middleBefore);
    input.Update();
    EXPECT_FALSE(input.keysNow[space]);
    EXPECT_TRUE(input.keysBefore[space]);
    EXPECT_FALSE(input.leftNow);
    EXPECT_TRUE(input.leftBefore);
    EXPECT_FALSE(input.middleNow);
    input.Update();
    EXPECT_FALSE(input.keysBefore[space]);
    EXPECT_FALSE(input.leftBefore);

    // A key still held at the snapshot stays down after it.
    input.HandleEvent(Key(space));
    g_keys[space] = 1;
    input.Update();
    input.Update();
    EXPECT_TRUE(input.keysNow[space]);
    EXPECT_FALSE(input.IsKeyPressed(space));

    // A click consumed before the snapshot stays consumed.
    input.HandleEvent(MouseButton(true, SDL_BUTTON_LEFT));
    input.HandleEvent(MouseButton(false, SDL_BUTTON_LEFT));
    input.leftRaw = false;
    input.Update();
    EXPECT_FALSE(input.IsMouseLeftPressed());

    // A button released after the snapshot showed it is up at the next.
    input.HandleEvent(MouseButton(true, SDL_BUTTON_LEFT));
    input.Update();
    input.HandleEvent(MouseButton(false, SDL_BUTTON_LEFT));
    input.Update();
    EXPECT_FALSE(input.leftNow);
    input.HandleEvent(Key(SDL_NUM_SCANCODES));  // beyond the keys: ignored
}

// A held key's repeats are no presses: released before the next snapshot,
// it is up there, not held a frame longer.
TEST_F(InputStateTest, AHeldKeysRepeatDoesNotKeepItDownAfterItsRelease) {
    const int space = SDL_SCANCODE_SPACE;
    g_keys[space] = 1;
    input.Update();
    SDL_Event repeat = Key(space);
    repeat.key.repeat = 1;
    input.HandleEvent(repeat);
    g_keys[space] = 0;
    input.Update();
    EXPECT_FALSE(input.keysNow[space]);
}

TEST_F(InputStateTest, ShortKeyboardArrayLeavesTheRestUp) {
    static Uint8 few[4] = {1, 1, 1, 1};
    input.SetKeyboardSource([](int* n) -> const Uint8* { *n = 4; return few; });
    std::memset(input.keysNow, 1, sizeof input.keysNow);
    input.Update();
    EXPECT_TRUE(input.keysNow[3]);
    EXPECT_FALSE(input.keysNow[4]);
    EXPECT_FALSE(input.keysNow[511]);
    input.SetKeyboardSource([](int* n) -> const Uint8* { *n = 0; return nullptr; });
    input.Update();
    EXPECT_FALSE(input.keysNow[3]);
}

TEST_F(InputStateTest, MouseButtons) {
    input.inputMode = 2;
    input.cursorHidden = true;
    input.HandleEvent(MouseButton(true, SDL_BUTTON_RIGHT));
    EXPECT_EQ(input.inputMode, 0);
    EXPECT_FALSE(input.cursorHidden);
    EXPECT_FALSE(input.leftRaw);
    EXPECT_FALSE(input.middleRaw);

    input.HandleEvent(MouseButton(true, SDL_BUTTON_LEFT));
    input.HandleEvent(MouseButton(true, SDL_BUTTON_MIDDLE));
    EXPECT_FALSE(input.IsMouseLeftPressed());  // only the snapshot shows it
    input.Update();
    EXPECT_TRUE(input.IsMouseLeftPressed());
    EXPECT_TRUE(input.middleNow);
    EXPECT_FALSE(input.middleBefore);
    input.Update();
    EXPECT_FALSE(input.IsMouseLeftPressed());
    EXPECT_TRUE(input.leftNow);
    EXPECT_TRUE(input.middleBefore);

    input.HandleEvent(MouseButton(false, SDL_BUTTON_LEFT));
    input.Update();
    EXPECT_FALSE(input.leftNow);
    EXPECT_TRUE(input.leftBefore);
}

TEST_F(InputStateTest, MouseMotionDeltaAndWheel) {
    input.HandleEvent(MouseMotion(100, 50, 3, 4));
    input.HandleEvent(MouseMotion(120, 60, 5, 6));
    EXPECT_EQ(input.mousePosition, glm::vec2(120, 60));
    input.Update();
    EXPECT_EQ(input.mouseDelta, glm::vec2(120, 60));
    input.Update();
    EXPECT_EQ(input.mouseDelta, glm::vec2(0, 0));

    // Relative mode: the motion adds up.
    g_relative = SDL_TRUE;
    input.HandleEvent(MouseMotion(0, 0, 3, -4));
    input.HandleEvent(MouseMotion(0, 0, 2, -1));
    EXPECT_EQ(input.mousePosition, glm::vec2(125, 55));
    input.Update();
    EXPECT_EQ(input.mouseDelta, glm::vec2(5, -5));

    SDL_Event wheel = MakeEvent(SDL_MOUSEWHEEL);
    wheel.wheel.y = 1;
    input.HandleEvent(wheel);
    wheel.wheel.y = -3;
    input.HandleEvent(wheel);
    EXPECT_EQ(input.wheel, -3);  // the last event of the frame
    input.Update();
    EXPECT_EQ(input.wheel, 0);
}

TEST_F(InputStateTest, ModeChangeIsSignalledOnceAndHidesTheCursor) {
    PlugController();
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(input.inputMode, 2);
    EXPECT_TRUE(input.cursorHidden);
    input.Update();
    EXPECT_TRUE(input.modeChanged);
    EXPECT_EQ(CursorRequest, CURSOR_HIDDEN);

    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_B));
    input.Update();
    EXPECT_FALSE(input.modeChanged);

    // A button release leaves the mode alone; the mouse takes it back.
    input.HandleEvent(PadButton(false, SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(input.inputMode, 2);
    CursorRequest = 0;
    input.HandleEvent(MouseMotion(1, 1, 0, 0));
    input.Update();
    EXPECT_TRUE(input.modeChanged);
    EXPECT_EQ(input.inputMode, 0);
    EXPECT_EQ(CursorRequest, 0);
    input.Update();
    EXPECT_FALSE(input.modeChanged);
}

// A menu built during the update takes a second snapshot so that the press
// which opened it is not seen again.
TEST_F(InputStateTest, SecondSnapshotInAFrameConsumesEverything) {
    PlugController();
    input.Update();
    g_keys[SDL_SCANCODE_RETURN] = 1;
    input.HandleEvent(MouseButton(true, SDL_BUTTON_LEFT));
    input.HandleEvent(MouseMotion(40, 30, 0, 0));
    SDL_Event wheel = MakeEvent(SDL_MOUSEWHEEL);
    wheel.wheel.y = 2;
    input.HandleEvent(wheel);
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    input.Update();
    input.Update();
    EXPECT_FALSE(input.IsKeyPressed(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(input.IsMouseLeftPressed());
    EXPECT_FALSE(input.IsButtonPressed(12));
    EXPECT_TRUE(input.IsButtonDown(12));
    EXPECT_FALSE(input.AnyGamepadButtonPressed());
    EXPECT_EQ(input.mouseDelta, glm::vec2(0, 0));
    EXPECT_EQ(input.wheel, 0);
    EXPECT_FALSE(input.modeChanged);
}

TEST_F(InputStateTest, ControlCodesMapToControllerButtons) {
    PlugController();
    struct Case { int code; int button; };
    const Case cases[] = {
        {12, SDL_CONTROLLER_BUTTON_A},          {13, SDL_CONTROLLER_BUTTON_B},
        {14, SDL_CONTROLLER_BUTTON_Y},          {15, SDL_CONTROLLER_BUTTON_X},
        {16, SDL_CONTROLLER_BUTTON_START},      {17, SDL_CONTROLLER_BUTTON_BACK},
        {18, SDL_CONTROLLER_BUTTON_DPAD_LEFT},  {19, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {20, SDL_CONTROLLER_BUTTON_DPAD_UP},    {21, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    };
    for (const Case& c : cases) {
        input.controller.Reset();
        input.HandleEvent(PadButton(true, c.button));
        for (int code = -1; code <= 30; ++code) {
            const bool expected = code == c.code;
            EXPECT_EQ(input.IsButtonDown(code), expected) << "button " << c.button << " code " << code;
            EXPECT_EQ(input.IsButtonPressed(code), expected) << "button " << c.button << " code " << code;
        }
        EXPECT_TRUE(input.AnyGamepadButtonPressed());
        input.Update();
        EXPECT_TRUE(input.IsButtonDown(c.code));
        EXPECT_FALSE(input.IsButtonPressed(c.code));
        EXPECT_FALSE(input.AnyGamepadButtonPressed());
    }
    // Buttons outside the mapped ten are recorded but answer no code.
    input.controller.Reset();
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_GUIDE));
    EXPECT_FALSE(input.AnyGamepadButtonPressed());
}

TEST_F(InputStateTest, RemovingTheControllerReleasesEverything) {
    PlugController(7);
    input.HandleEvent(Axis(0, 30000));
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    input.Update();

    // Another device going away leaves the one in use alone.
    input.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 8));
    EXPECT_TRUE(input.IsButtonDown(12));
    EXPECT_EQ(input.controller.instanceId, 7);

    input.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 7));
    EXPECT_FALSE(input.IsButtonDown(12));
    EXPECT_EQ(input.controller.instanceId, -1);
    EXPECT_FALSE(input.controller.connected);
    EXPECT_EQ(input.GetLeftStick(), glm::vec2(0, 0));
    EXPECT_EQ(input.inputMode, 0);
    EXPECT_FALSE(input.cursorHidden);
    input.Update();
    EXPECT_TRUE(input.modeChanged);
    EXPECT_EQ(input.leftStick, glm::vec2(0, 0));
    // Without a controller the sticks ignore stray axis events.
    input.HandleEvent(Axis(0, 30000));
    EXPECT_EQ(input.GetLeftStick(), glm::vec2(0, 0));
}

TEST_F(InputStateTest, ButtonsHeldWithoutAnOpenControllerAreDroppedOnRemoval) {
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(input.inputMode, 2);
    input.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 0));
    EXPECT_FALSE(input.IsButtonDown(12));
    EXPECT_EQ(input.inputMode, 0);
}

// No device is attached here: opening must find nothing and harm nothing,
// with the controller subsystem running or not.
TEST_F(InputStateTest, OpeningWithoutDevicesIsHarmless) {
    input.OpenController();
    EXPECT_EQ(input.controller.instanceId, -1);
    EXPECT_EQ(input.inputMode, 0);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        const bool none = SDL_NumJoysticks() == 0;
        InputState fresh;
        input.OpenController();
        if (none) {
            EXPECT_EQ(fresh.controller.instanceId, -1);
            EXPECT_EQ(fresh.inputMode, 0);
            EXPECT_EQ(input.controller.instanceId, -1);
            EXPECT_FALSE(input.controller.connected);
            EXPECT_EQ(input.inputMode, 0);
        }
        // A device-added event switches to the controller even when the
        // device could not be opened.
        input.HandleEvent(Device(SDL_CONTROLLERDEVICEADDED, 0));
        EXPECT_EQ(input.inputMode, 2);
        EXPECT_TRUE(input.cursorHidden);
        input.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 0));
        EXPECT_EQ(input.inputMode, 0);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

}  // namespace
