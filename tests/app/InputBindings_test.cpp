/*
 * Checks how a JSON table of control, action and interaction names is parsed, and when an
 * interaction then counts as active. The name tests map strings straight to codes. The fixture
 * tests load a table from text or from disk, feed a fake keyboard, SDL events or axis values into
 * their own InputState, and query interactions. Update takes a snapshot of the input, and actions
 * that fire on a change compare against snapshots, so the order of event, query and Update
 * matters. The binding table and the key array are global, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Indexed by scancode and sized like SDL's own keyboard array of 512 entries.
Uint8 g_keys[512];
const Uint8* FakeKeyboard(int* count) {
    *count = 512;
    // Hands out the live array, so a test only changes g_keys and calls Update; the source need
    // not be set again.
    return g_keys;
}

SDL_Event PadButton(bool down, int button) {
    SDL_Event e;
    // SDL_Event is a union. Clearing all of it gives the fields not set below a fixed value of
    // zero instead of stack contents.
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event Axis(int axis, int value) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    // Sint16 ends at 32767. RawFor(0.8f) gives 27174 and fits, but RawFor(1.0f) would give 32768
    // and turn negative, so full deflection is not sent this way.
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}
SDL_Event MouseLeft(bool down) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    return e;
}
// Raw axis value that reads as v after the dead zone.
int RawFor(float v) { return static_cast<int>(v * 27968.f + (v > 0 ? 4800.f : v < 0 ? -4800.f : 0.f)); }

// The names are pasted in without escaping. Extra is raw JSON placed after the last string, so it
// has to begin with its own comma, as in ", \"value\": 0.5".
std::string Entry(const std::string& control, const std::string& action, const std::string& interaction,
                  const std::string& extra = "") {
    return "{\"control\": \"" + control + "\", \"action\": \"" + action + "\", \"interaction\": \"" + interaction +
           "\"" + extra + "}";
}
std::string File(const std::string& entries) { return "{\"controls_PC\": [" + entries + "]}"; }

// Captures the log and gives each case its own input state on a fake
// keyboard and an open (pretend) controller. The shipped table is put back
// afterwards for whatever runs next.
class InputBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A key left down by the test before would otherwise show up in this one's first snapshot.
        std::memset(g_keys, 0, sizeof g_keys);
        input.SetKeyboardSource(&FakeKeyboard);
        input.controller = GamePadState(3);
        input.controller.connected = true;
    }
    void TearDown() override {
        // Logging goes off before the reload, so that putting the table back adds nothing to the
        // log.
        LoggingEnabled = false;
        LoadInputBindings();
    }
    bool Active(int interaction) const { return IsInteractionActive(interaction, input); }

    TempDir dir;
    InputState input;
    LogCapture logCapture;
};

TEST(InputBindingNamesTest, ControlCodes) {
    struct Case { const char* name; int code; };
    // Codes are grouped by device: 0 to 11 are keys, 12 to 27 the controller, 28 the mouse button.
    // 255 stands for a name that is not known.
    const Case cases[] = {
        {"KEY_ESCAPE", 0}, {"KEY_LEFT", 1}, {"KEY_RIGHT", 2}, {"KEY_UP", 3}, {"KEY_DOWN", 4},
        {"KEY_ENTER", 5}, {"KEY_SPACE", 6}, {"KEY_M", 7}, {"KEY_W", 8}, {"KEY_A", 9}, {"KEY_S", 10},
        {"KEY_D", 11}, {"GAMEPAD_CROSS", 12}, {"GAMEPAD_CIRCLE", 13}, {"GAMEPAD_TRIANGLE", 14},
        {"GAMEPAD_SQUARE", 15}, {"GAMEPAD_OPTIONS", 16}, {"GAMEPAD_START", 17}, {"GAMEPAD_LEFT", 18},
        {"GAMEPAD_RIGHT", 19}, {"GAMEPAD_UP", 20}, {"GAMEPAD_DOWN", 21}, {"GAMEPAD_LEFTANALOG_X", 22},
        {"GAMEPAD_LEFTANALOG_Y", 23}, {"GAMEPAD_RIGHTANALOG_X", 24}, {"GAMEPAD_RIGHTANALOG_Y", 25},
        {"GAMEPAD_LEFTTRIGGER", 26}, {"GAMEPAD_RIGHTTRIGGER", 27}, {"MOUSE_LEFT", 28},
        // Suffixes belong to their prefix only; case matters; no underscore
        // matches nothing.
        {"KEY_CROSS", 255}, {"MOUSE_RIGHT", 255}, {"MOUSE_ESCAPE", 255}, {"GAMEPAD_M", 255},
        {"KEY_F", 255}, {"key_ESCAPE", 255}, {"KEY_escape", 255}, {"KEY", 255}, {"ESCAPE", 255},
        {"MOUSE", 255}, {"", 255}, {"_LEFT", 255}, {"KEY_", 255}, {"JOY_LEFT", 255},
        {"KEY_LEFT ", 255}, {"GAMEPAD_LEFTANALOG", 255},
    };
    // The quotes make empty names and trailing spaces visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(ControlCode(c.name), c.code) << '"' << c.name << '"';
}

TEST(InputBindingNamesTest, ActionAndInteractionNames) {
    const char* actions[] = {"DOWN", "UP", "PRESS", "RELEASE", "HOLD", "VALUE", "VALUE_OR_GREATER",
                             "VALUE_OR_LESS", "VALUE_OR_GREATER_TRIGGER_ONCE", "VALUE_OR_LESS_TRIGGER_ONCE"};
    // An action's code is its position in this list, so the order matters. Unknown actions and
    // interactions give -1, unlike the 255 of an unknown control.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ActionCode(actions[i]), i) << actions[i];
    // VALUE_OR_GREATER_TRIGGER is the beginning of a valid name and must still be refused: the
    // whole name has to match.
    for (const char* bad : {"press", "", "VALUE_OR_GREATER_TRIGGER", "TAP"}) EXPECT_EQ(ActionCode(bad), -1) << bad;

    struct Case { const char* name; int id; };
    const Case ids[] = {
        {"PAUSE_GAME", Interaction::PAUSE_GAME}, {"MENU_SELECT", Interaction::MENU_SELECT},
        {"TAPECOLLECTION_SELECT", Interaction::TAPECOLLECTION_SELECT},
        {"SECRET_MAINMENU_QUIT_A", Interaction::SECRET_MAINMENU_QUIT_A},
        {"SECRET_MAINMENU_QUIT_C", Interaction::SECRET_MAINMENU_QUIT_C},
        {"FIRSTPERSON_FORWARD", Interaction::FIRSTPERSON_FORWARD},
        {"VALVEWHEEL_INTERACT_RIGHT", Interaction::VALVEWHEEL_INTERACT_RIGHT},
        {"MENU_UP", Interaction::MENU_UP}, {"FIRSTPERSON_USE", Interaction::FIRSTPERSON_USE},
        {"DIALOGUE_SKIP", Interaction::DIALOGUE_SKIP}, {"CURSOR_STICK", Interaction::CURSOR_STICK},
        {"pause_game", -1}, {"", -1}, {"CURSOR_STICKS", -1},
    };
    for (const Case& c : ids) EXPECT_EQ(InteractionId(c.name), c.id) << c.name;
}

TEST_F(InputBindingsTest, KeyAndMouseActionsFollowTheLastTwoSnapshots) {
    // Every action gets an interaction of its own, so one frame shows the answers of all of them
    // side by side, for the key and the mouse button alike.
    ASSERT_TRUE(LoadInputBindingsFromText(File(Entry("KEY_SPACE", "DOWN", "PAUSE_GAME") + "," +
                                               Entry("KEY_SPACE", "UP", "MENU_LEFT") + "," +
                                               Entry("KEY_SPACE", "PRESS", "MENU_RIGHT") + "," +
                                               Entry("KEY_SPACE", "RELEASE", "MENU_SELECT") + "," +
                                               Entry("KEY_SPACE", "HOLD", "MENU_BACK") + "," +
                                               Entry("MOUSE_LEFT", "DOWN", "DOOR_INTERACT") + "," +
                                               Entry("MOUSE_LEFT", "UP", "SWITCH_INTERACT") + "," +
                                               Entry("MOUSE_LEFT", "PRESS", "COGPEG_INTERACT") + "," +
                                               Entry("MOUSE_LEFT", "RELEASE", "EXIT_TAPE") + "," +
                                               Entry("MOUSE_LEFT", "HOLD", "GEARPICKUP_INTERACT")),
                                          "test"));
    ASSERT_EQ(GetInputBindings().size(), 10u);
    using namespace Interaction;
    // Down is what the test feeds in; the other fields are the answers expected for DOWN, UP,
    // PRESS and RELEASE after the update.
    struct Frame { bool down; bool dn, up, press, release; };
    // Never touched, pressed, held, released, still up.
    const Frame frames[] = {
        {false, false, true, false, false},
        {true, true, false, true, false},
        {true, true, false, false, false},
        {false, false, true, false, true},
        {false, false, true, false, false},
    };
    for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
        const Frame& f = frames[i];
        g_keys[SDL_SCANCODE_SPACE] = f.down;
        // The mouse event is sent in every frame, even when nothing changed. A repeated down event
        // must not count as a new press, as the third frame shows.
        input.HandleEvent(MouseLeft(f.down));
        input.Update();
        EXPECT_EQ(Active(PAUSE_GAME), f.dn) << i;
        EXPECT_EQ(Active(MENU_LEFT), f.up) << i;
        EXPECT_EQ(Active(MENU_RIGHT), f.press) << i;
        EXPECT_EQ(Active(MENU_SELECT), f.release) << i;
        // HOLD is accepted as an action name, but it does not answer for keys or the mouse, not
        // even in the third frame with both held down.
        EXPECT_FALSE(Active(MENU_BACK)) << i;
        EXPECT_EQ(Active(DOOR_INTERACT), f.dn) << i;
        EXPECT_EQ(Active(SWITCH_INTERACT), f.up) << i;
        EXPECT_EQ(Active(COGPEG_INTERACT), f.press) << i;
        EXPECT_EQ(Active(EXIT_TAPE), f.release) << i;
        EXPECT_FALSE(Active(GEARPICKUP_INTERACT)) << i;
    }
    EXPECT_FALSE(Active(MAP_OPEN));  // no bindings
    // Numbers outside the known interactions answer false instead of failing.
    EXPECT_FALSE(Active(-1));
    EXPECT_FALSE(Active(1000));
}

TEST_F(InputBindingsTest, ControllerButtonsKnowNoRelease) {
    ASSERT_TRUE(LoadInputBindingsFromText(File(Entry("GAMEPAD_CROSS", "DOWN", "PAUSE_GAME") + "," +
                                               Entry("GAMEPAD_CROSS", "UP", "MENU_LEFT") + "," +
                                               Entry("GAMEPAD_CROSS", "PRESS", "MENU_RIGHT") + "," +
                                               Entry("GAMEPAD_CROSS", "RELEASE", "MENU_SELECT") + "," +
                                               Entry("GAMEPAD_CROSS", "HOLD", "MENU_BACK")),
                                          "test"));
    using namespace Interaction;
    EXPECT_TRUE(Active(MENU_LEFT));  // up also when never touched
    // No Update follows yet: controller buttons are read live, where the key test above sets its
    // keys and updates before it asks.
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    // Pressed already within the frame of the event, against the last snapshot.
    EXPECT_TRUE(Active(PAUSE_GAME));
    EXPECT_TRUE(Active(MENU_RIGHT));
    EXPECT_FALSE(Active(MENU_LEFT));
    // The snapshot now holds the button as down, so PRESS ends while DOWN goes on.
    input.Update();
    EXPECT_TRUE(Active(PAUSE_GAME));
    EXPECT_FALSE(Active(MENU_RIGHT));
    input.HandleEvent(PadButton(false, SDL_CONTROLLER_BUTTON_A));
    // RELEASE stays silent both right after the event and after the next Update, while UP answers
    // at once.
    EXPECT_FALSE(Active(MENU_SELECT));
    EXPECT_TRUE(Active(MENU_LEFT));
    input.Update();
    EXPECT_FALSE(Active(MENU_SELECT));
    EXPECT_FALSE(Active(MENU_BACK));
}

TEST_F(InputBindingsTest, AnalogThresholdsAndOnceOnlyCrossings) {
    ASSERT_TRUE(LoadInputBindingsFromText(
        File(Entry("GAMEPAD_LEFTANALOG_X", "VALUE_OR_GREATER", "PAUSE_GAME", ", \"value\": 0.5") + "," +
             Entry("GAMEPAD_LEFTANALOG_X", "VALUE_OR_GREATER_TRIGGER_ONCE", "MENU_LEFT", ", \"value\": 0.5") + "," +
             Entry("GAMEPAD_LEFTANALOG_X", "VALUE_OR_LESS", "MENU_RIGHT", ", \"value\": 0.25") + "," +
             Entry("GAMEPAD_LEFTANALOG_X", "VALUE_OR_LESS_TRIGGER_ONCE", "MENU_SELECT", ", \"value\": 0.25") + "," +
             Entry("GAMEPAD_LEFTANALOG_X", "VALUE", "MENU_BACK", ", \"value\": 0") + "," +
             Entry("GAMEPAD_RIGHTTRIGGER", "VALUE_OR_GREATER", "CURSOR_STICK", ", \"value\": 0.5")),
        "test"));
    using namespace Interaction;
    EXPECT_TRUE(Active(MENU_BACK));  // a resting stick reads exactly 0

    // The stick goes 0 -> 1 and back over several frames.
    struct Step { float x; bool ge, geOnce, le, leOnce; };
    // The threshold itself counts: 0.5 satisfies "or greater" and 0.25 "or less". The once-only
    // actions need a crossing, so they fire going from 0.25 to 0.5 and from 0.3 to 0.2. They stay
    // silent in the first step, where the stick was already low, and at 0.75, where it was already
    // high.
    const Step steps[] = {
        {0.f, false, false, true, false},   {0.25f, false, false, true, false},
        {0.5f, true, true, false, false},   {0.75f, true, false, false, false},
        {1.0f, true, false, false, false},  {0.5f, true, false, false, false},
        {0.3f, false, false, false, false}, {0.2f, false, false, true, true},
        {0.f, false, false, true, false},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& s = steps[i];
        input.controller.axes[0] = s.x;  // the live value, as an axis event leaves it
        EXPECT_EQ(Active(PAUSE_GAME), s.ge) << i;
        EXPECT_EQ(Active(MENU_LEFT), s.geOnce) << i;
        EXPECT_EQ(Active(MENU_RIGHT), s.le) << i;
        EXPECT_EQ(Active(MENU_SELECT), s.leOnce) << i;
        // Comes after the checks because it turns this step's value into the previous one for the
        // next step. Updating before them would make both values equal and hide each crossing.
        input.Update();
    }
    // Each binding reads its own axis: the right trigger through events.
    EXPECT_FALSE(Active(CURSOR_STICK));
    // RawFor(0.6f) is 0.6 * 27968 + 4800, cut to 21580, which reads as about 0.6 and passes the
    // threshold of 0.5.
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, RawFor(0.6f)));
    EXPECT_TRUE(Active(CURSOR_STICK));
    // The left stick still rests at 0, so moving the trigger must not disturb a binding on the
    // other axis.
    EXPECT_TRUE(Active(MENU_BACK));
    // Analog bindings never answer digital actions, nor digital controls
    // analog ones.
    ASSERT_TRUE(LoadInputBindingsFromText(
        File(Entry("GAMEPAD_RIGHTTRIGGER", "DOWN", "PAUSE_GAME") + "," +
             Entry("GAMEPAD_RIGHTTRIGGER", "PRESS", "PAUSE_GAME") + "," +
             Entry("KEY_W", "VALUE_OR_LESS", "PAUSE_GAME", ", \"value\": 1") + "," +
             Entry("MOUSE_LEFT", "VALUE_OR_LESS", "PAUSE_GAME", ", \"value\": 1") + "," +
             Entry("GAMEPAD_CROSS", "VALUE_OR_LESS", "PAUSE_GAME", ", \"value\": 1")),
        "test"));
    // All five entries share one interaction, so a single wrong answer would make it active. The
    // trigger is still pulled, and a resting digital control taken for 0 would satisfy "1 or
    // less".
    EXPECT_FALSE(Active(PAUSE_GAME));
}

TEST_F(InputBindingsTest, AnyBindingOfTheInteractionMakesItActive) {
    ASSERT_TRUE(LoadInputBindingsFromText(File(Entry("KEY_ENTER", "PRESS", "MENU_SELECT") + "," +
                                               Entry("GAMEPAD_CROSS", "PRESS", "MENU_SELECT") + "," +
                                               Entry("KEY_ESCAPE", "PRESS", "MENU_BACK")),
                                          "test"));
    EXPECT_FALSE(Active(Interaction::MENU_SELECT));
    g_keys[SDL_SCANCODE_RETURN] = 1;
    // Keys are taken over from the keyboard only by Update, so the press cannot be seen before
    // this call.
    input.Update();
    EXPECT_TRUE(Active(Interaction::MENU_SELECT));
    EXPECT_FALSE(Active(Interaction::MENU_BACK));
    g_keys[SDL_SCANCODE_RETURN] = 0;
    input.Update();
    // The second update leaves the key up in both snapshots, so that only the controller button
    // can answer next.
    input.Update();
    EXPECT_FALSE(Active(Interaction::MENU_SELECT));
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Active(Interaction::MENU_SELECT));
}

// Each broken entry is logged and left out; the good ones around it load in
// file order.
TEST_F(InputBindingsTest, BrokenEntriesAreLoggedAndSkipped) {
    // Entry is raw JSON placed in the array as it stands; logged is a piece of the message it must
    // cause.
    struct Case { std::string entry; std::string logged; };
    const Case cases[] = {
        {"{\"control\": 5, \"action\": \"PRESS\", \"interaction\": \"PAUSE_GAME\"}", "lacks one of the strings"},
        {"{\"action\": \"PRESS\", \"interaction\": \"PAUSE_GAME\"}", "lacks one of the strings"},
        {"{\"control\": \"KEY_M\", \"interaction\": \"PAUSE_GAME\"}", "lacks one of the strings"},
        {"{\"control\": \"KEY_M\", \"action\": \"PRESS\"}", "lacks one of the strings"},
        {"{\"control\": \"KEY_M\", \"action\": null, \"interaction\": \"PAUSE_GAME\"}", "lacks one of the strings"},
        {"{\"control\": \"KEY_M\", \"action\": \"PRESS\", \"interaction\": [\"PAUSE_GAME\"]}",
         "lacks one of the strings"},
        {"\"KEY_M\"", "is not an object"},
        {"[]", "is not an object"},
        {"null", "is not an object"},
        {Entry("KEY_F", "PRESS", "PAUSE_GAME"), "unknown control \"KEY_F\""},
        {Entry("MOUSE_RIGHT", "PRESS", "PAUSE_GAME"), "unknown control \"MOUSE_RIGHT\""},
        {Entry("KEY_M", "TAP", "PAUSE_GAME"), "unknown action \"TAP\""},
        {Entry("KEY_M", "PRESS", "PAUSE"), "unknown interaction \"PAUSE\""},
        {Entry("GAMEPAD_LEFTTRIGGER", "VALUE_OR_GREATER", "CURSOR_STICK"), "needs a number \"value\""},
        {Entry("GAMEPAD_LEFTTRIGGER", "VALUE", "CURSOR_STICK", ", \"value\": \"x\""), "needs a number \"value\""},
        {Entry("GAMEPAD_LEFTTRIGGER", "VALUE_OR_LESS", "CURSOR_STICK", ", \"value\": true"),
         "needs a number \"value\""},
    };
    for (const Case& c : cases) {
        // The log grows over all cases, so its length is noted here and only the text added
        // afterwards is searched.
        const std::string before = logCapture.Text();
        const std::string text = File(Entry("KEY_ESCAPE", "PRESS", "PAUSE_GAME") + "," + c.entry + "," +
                                      Entry("KEY_M", "DOWN", "MAP_OPEN"));
        // Loading still succeeds: a broken entry costs only itself, not the table.
        EXPECT_TRUE(LoadInputBindingsFromText(text, "test"));
        const std::vector<InputBinding>& table = GetInputBindings();
        ASSERT_EQ(table.size(), 2u) << c.entry;
        EXPECT_EQ(table[0].interaction, Interaction::PAUSE_GAME);
        // 0 is the code of KEY_ESCAPE and the 2 below that of PRESS, as the name tests above fix
        // them.
        EXPECT_EQ(table[0].control, 0);
        EXPECT_EQ(table[0].action, 2);
        EXPECT_EQ(table[1].interaction, Interaction::MAP_OPEN);
        const std::string added = logCapture.Text().substr(before.size());
        // Entries are counted from 0, so the broken one in the middle is entry 1.
        EXPECT_NE(added.find("entry 1"), std::string::npos) << added;
        EXPECT_NE(added.find(c.logged), std::string::npos) << c.entry << "\n" << added;
    }
}

TEST_F(InputBindingsTest, ValueIsReadOnlyForValueActions) {
    ASSERT_TRUE(LoadInputBindingsFromText(
        File(Entry("KEY_M", "PRESS", "MAP_OPEN", ", \"value\": \"x\"") + "," +
             Entry("GAMEPAD_LEFTANALOG_Y", "VALUE_OR_LESS_TRIGGER_ONCE", "MENU_UP", ", \"value\": -0.5") + "," +
             Entry("GAMEPAD_LEFTTRIGGER", "VALUE_OR_GREATER", "CURSOR_STICK", ", \"value\": 1")),
        "test"));
    const std::vector<InputBinding>& table = GetInputBindings();
    ASSERT_EQ(table.size(), 3u);
    // PRESS needs no value, so the text "x" is neither read nor logged, and the field stays 0.
    EXPECT_EQ(table[0].value, 0.f);
    // 23 is GAMEPAD_LEFTANALOG_Y, and 9 is VALUE_OR_LESS_TRIGGER_ONCE.
    EXPECT_EQ(table[1].control, 23);
    EXPECT_EQ(table[1].action, 9);
    EXPECT_EQ(table[1].value, -0.5f);
    EXPECT_EQ(table[2].value, 1.f);  // an integer is a number too
    EXPECT_EQ(logCapture.Text(), "");
}

// A file that cannot be used at all empties the table (nothing of an
// earlier load survives), is logged, and reports failure.
TEST_F(InputBindingsTest, UnusableFilesLeaveAnEmptyTable) {
    struct Case { std::string text; std::string logged; };
    // A parser that called itself for each bracket could run out of stack at this depth. Left
    // unclosed the text is a parse error; closed, it is valid JSON.
    std::string deep(100000, '[');
    std::string deepClosed = "{\"controls_PC\": " + deep + std::string(100000, ']') + "}";
    const Case cases[] = {
        {"", "parse error"},
        {"{\"controls_PC\": [", "parse error"},
        {"{\"controls_PC\": []} trailing", "parse error"},
        {"not json", "parse error"},
        {deep, "parse error"},
        {"[]", "top level is not an object"},
        {"\"text\"", "top level is not an object"},
        {"{}", "no \"controls_PC\" array"},
        {"{\"controls_PC\": {}}", "no \"controls_PC\" array"},
        {"{\"controls_PC\": \"KEY_M\"}", "no \"controls_PC\" array"},
        {"{\"controls\": [" + Entry("KEY_M", "PRESS", "MAP_OPEN") + "]}", "no \"controls_PC\" array"},
    };
    for (const Case& c : cases) {
        // A good table is loaded before every bad text; without it an empty table afterwards would
        // prove nothing.
        ASSERT_TRUE(LoadInputBindingsFromText(File(Entry("KEY_M", "PRESS", "MAP_OPEN")), "good"));
        ASSERT_EQ(GetInputBindings().size(), 1u);
        const std::string before = logCapture.Text();
        // Only the first 40 characters go into the message, since one of the texts is 100000 long.
        EXPECT_FALSE(LoadInputBindingsFromText(c.text, "bad.json")) << c.text.substr(0, 40);
        EXPECT_TRUE(GetInputBindings().empty()) << c.text.substr(0, 40);
        const std::string added = logCapture.Text().substr(before.size());
        EXPECT_NE(added.find("bad.json"), std::string::npos) << added;
        EXPECT_NE(added.find(c.logged), std::string::npos) << c.text.substr(0, 40) << "\n" << added;
        EXPECT_FALSE(Active(Interaction::MAP_OPEN));
    }
    // Deeply nested but well-formed: parsed without recursion, and its one
    // entry is not an object.
    EXPECT_TRUE(LoadInputBindingsFromText(deepClosed, "deep.json"));
    EXPECT_TRUE(GetInputBindings().empty());
    EXPECT_NE(logCapture.Text().find("deep.json: entry 0 is not an object"), std::string::npos);
}

TEST_F(InputBindingsTest, FilesAreReadFromDisk) {
    EXPECT_FALSE(LoadInputBindingsFromFile(dir.File("missing.json")));
    EXPECT_TRUE(GetInputBindings().empty());
    EXPECT_NE(logCapture.Text().find(dir.File("missing.json")), std::string::npos);

    // A very large file: a long padding string and many bindings.
    std::string entries = "{\"padding\": \"" + std::string(8 << 20, 'x') + "\"}";
    const int count = 50000;
    // The comma can lead because the list already starts with the padding object. Odd numbers bind
    // KEY_W and even ones KEY_S, 25000 each.
    for (int i = 0; i < count; ++i) entries += "," + Entry(i % 2 ? "KEY_W" : "KEY_S", "DOWN", "FIRSTPERSON_FORWARD");
    WriteWholeFile(dir.File("large.json"), File(entries));
    EXPECT_TRUE(LoadInputBindingsFromFile(dir.File("large.json")));
    // The padding object names no control and is skipped, so the count is 50000 and not 50001.
    EXPECT_EQ(GetInputBindings().size(), static_cast<size_t>(count));
    g_keys[SDL_SCANCODE_W] = 1;
    input.Update();
    EXPECT_TRUE(Active(Interaction::FIRSTPERSON_FORWARD));
}

// The file the game ships: everything loads, every interaction but the
// three secret ones is bound, and the usual keys do the usual things.
TEST_F(InputBindingsTest, ShippedBindings) {
    // The path is relative, so the test has to run from the directory that contains res/.
    ASSERT_TRUE(LoadInputBindingsFromFile("res/inputs.json"));
    EXPECT_EQ(logCapture.Text(), "");
    // One flag for each interaction number from 0 to 41. If interactions are added, this size and
    // both uses of 42 below must grow with them.
    bool bound[42] = {};
    for (const InputBinding& b : GetInputBindings()) {
        // These two checks must stop the test, since the number is used as an index right after
        // them.
        ASSERT_GE(b.interaction, 0);
        ASSERT_LT(b.interaction, 42);
        bound[b.interaction] = true;
    }
    for (int id = 0; id < 42; ++id) {
        // Works as a range test because the secret interactions have consecutive numbers from A to
        // C.
        const bool secret = id >= Interaction::SECRET_MAINMENU_QUIT_A && id <= Interaction::SECRET_MAINMENU_QUIT_C;
        EXPECT_EQ(bound[id], !secret) << "interaction " << id;
    }

    using namespace Interaction;
    g_keys[SDL_SCANCODE_ESCAPE] = 1;
    g_keys[SDL_SCANCODE_W] = 1;
    input.Update();
    for (int id : {PAUSE_GAME, MENU_BACK, MAP_EXIT, CREDITS_SKIP, FIRSTPERSON_FORWARD, MENU_UP})
        EXPECT_TRUE(Active(id)) << id;
    // With only Escape and W down, these must stay silent; a wrongly bound key would show here.
    for (int id : {MENU_SELECT, EXIT_TAPE, DOOR_INTERACT, FIRSTPERSON_BACK, MENU_DOWN}) EXPECT_FALSE(Active(id)) << id;
    // With nothing changed since the last snapshot, pausing is over while walking goes on: the one
    // is bound to the press, the other to the key being down.
    input.Update();
    EXPECT_FALSE(Active(PAUSE_GAME));
    EXPECT_TRUE(Active(FIRSTPERSON_FORWARD));

    input.HandleEvent(MouseLeft(true));
    input.Update();
    EXPECT_TRUE(Active(DOOR_INTERACT));
    EXPECT_TRUE(Active(INVENTORY_DRAG));
    // The button is still down. Using a door takes a single press, while dragging lasts as long as
    // the button is held.
    input.Update();
    EXPECT_FALSE(Active(DOOR_INTERACT));
    EXPECT_TRUE(Active(INVENTORY_DRAG));

    // The controller's START button (labelled "OPTIONS") pauses.
    input.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_START));
    // Asked without an Update, since a controller button counts from its event on. Escape is also
    // still down, but its press has passed.
    EXPECT_TRUE(Active(PAUSE_GAME));
    // Stick flicks step through menus once per crossing; y points down.
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTY, RawFor(-0.8f)));
    EXPECT_TRUE(Active(MENU_UP));
    EXPECT_FALSE(Active(MENU_DOWN));
    // Makes -0.8 the previous value, so a stick that is merely held no longer steps the menu.
    input.Update();
    EXPECT_FALSE(Active(MENU_UP));
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_LEFTX, RawFor(0.8f)));
    // The vertical axis is still deflected here; the horizontal flick must count as a crossing of
    // its own.
    EXPECT_TRUE(Active(MENU_RIGHT));
    EXPECT_FALSE(Active(MENU_LEFT));
    input.HandleEvent(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, RawFor(0.6f)));
    EXPECT_TRUE(Active(CURSOR_STICK));
}

}  // namespace
