/*
 * Turns a JSON list of control, action and interaction names into a table of numeric bindings, and
 * answers from that table whether an interaction is active. Loading empties the table, then
 * appends each entry that passes its checks, so a bad entry costs only itself. A query walks the
 * table and tests each binding of the interaction against the input state, using the previous
 * snapshot where a change has to be detected. Loaders and queries share the one table without a
 * lock, and until a load has filled it no interaction is active.
 */
#include "app/InputBindings.h"

#include <rapidjson/document.h>

#include "app/InputState.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"

namespace {
std::vector<InputBinding> g_bindings;

// Each number is the position of the name in kActionNames, which is how ActionCode finds it, so
// both lists must change together.
enum Action {
    ACTION_DOWN = 0, ACTION_UP = 1, ACTION_PRESS = 2, ACTION_RELEASE = 3, ACTION_HOLD = 4,
    ACTION_VALUE = 5, ACTION_VALUE_OR_GREATER = 6, ACTION_VALUE_OR_LESS = 7,
    ACTION_VALUE_OR_GREATER_TRIGGER_ONCE = 8, ACTION_VALUE_OR_LESS_TRIGGER_ONCE = 9,
};

const char* const kActionNames[] = {
    "DOWN", "UP", "PRESS", "RELEASE", "HOLD", "VALUE", "VALUE_OR_GREATER", "VALUE_OR_LESS",
    "VALUE_OR_GREATER_TRIGGER_ONCE", "VALUE_OR_LESS_TRIGGER_ONCE",
};

// A name's position is its interaction id, so the order must match the Interaction enum: MENU_BACK
// stands fifth and gets id 4. A name inserted in the middle would shift the ids of those after it.
const char* const kInteractionNames[] = {
    "PAUSE_GAME", "MENU_LEFT", "MENU_RIGHT", "MENU_SELECT", "MENU_BACK", "DOOR_INTERACT",
    "SWITCH_INTERACT", "COGPEG_INTERACT", "EXIT_TAPE", "GEARPICKUP_INTERACT", "INVENTORY_DRAG_START",
    "INVENTORY_DRAG", "MAP_OPEN", "MAP_EXIT", "TAPE_INTERACT", "PORT_INTERACT", "MAGNET_INTERACT",
    "GEM_INTERACT", "TAPECOLLECTION_TOGGLE", "TAPECOLLECTION_CLOSE", "TAPECOLLECTION_SELECT",
    "SECRET_MAINMENU_QUIT_A", "SECRET_MAINMENU_QUIT_B", "SECRET_MAINMENU_QUIT_C",
    "FIRSTPERSON_FORWARD", "FIRSTPERSON_BACK", "FIRSTPERSON_LEFT", "FIRSTPERSON_RIGHT",
    "VALVEWHEEL_INTERACT_START", "VALVEWHEEL_INTERACT", "VALVEWHEEL_INTERACT_LEFT",
    "VALVEWHEEL_INTERACT_RIGHT", "MENU_UP", "MENU_DOWN", "BETWEEN_CONTINUE", "CREDITS_SKIP",
    "FIRSTPERSON_USE", "COGARM_INTERACT", "COGSLIDE_INTERACT", "COGSLIDE_INTERACT_START",
    "DIALOGUE_SKIP", "CURSOR_STICK",
};

struct ControlName {
    const char* suffix;
    int code;
};

// Keys 0 to 11, in code order, with the SDL scancode each reads.
const ControlName kKeyControls[] = {
    {"ESCAPE", 0}, {"LEFT", 1}, {"RIGHT", 2}, {"UP", 3}, {"DOWN", 4}, {"ENTER", 5},
    {"SPACE", 6},  {"M", 7},    {"W", 8},     {"A", 9},  {"S", 10},   {"D", 11},
};
// Indexed directly by control code, so the order must follow kKeyControls. Code 5, ENTER, reads
// the main Return key, not the one on the keypad, which has its own scancode.
const int kKeyScancodes[12] = {
    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
    SDL_SCANCODE_DOWN,   SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_M,
    SDL_SCANCODE_W,      SDL_SCANCODE_A,     SDL_SCANCODE_S,     SDL_SCANCODE_D,
};
// Codes 12 to 21 are buttons, which InputState translates to SDL buttons in the same order. Codes
// 22 to 27 are axes in the order of the controller's axes array.
const ControlName kGamepadControls[] = {
    {"CROSS", 12}, {"CIRCLE", 13}, {"TRIANGLE", 14}, {"SQUARE", 15}, {"OPTIONS", 16},
    {"START", 17}, {"LEFT", 18}, {"RIGHT", 19}, {"UP", 20}, {"DOWN", 21},
    {"LEFTANALOG_X", 22}, {"LEFTANALOG_Y", 23}, {"RIGHTANALOG_X", 24}, {"RIGHTANALOG_Y", 25},
    {"LEFTTRIGGER", 26}, {"RIGHTTRIGGER", 27},
};
const ControlName kMouseControls[] = {{"LEFT", 28}};

// Holds tells the devices apart by these ranges alone, so they must stay in step with the tables
// above and must not overlap.
const int kLastKeyCode = 11;
const int kFirstButtonCode = 12, kLastButtonCode = 21;
const int kFirstAxisCode = 22, kLastAxisCode = 27;
const int kMouseLeftCode = 28;

template <size_t N>
int FindSuffix(const ControlName (&table)[N], const std::string& suffix) {
    for (const ControlName& c : table)
        if (suffix == c.suffix) return c.code;
    return kNoControl;
}

// Gives the position in the table, where FindSuffix gives the code stored beside the name.
template <size_t N>
int FindName(const char* const (&table)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == table[i]) return static_cast<int>(i);
    return -1;
}

// Relies on the analog actions being numbered without a gap from 5 to 9; ReadBindings uses it to
// decide which entries need a threshold.
bool IsValueAction(int action) { return action >= ACTION_VALUE && action <= ACTION_VALUE_OR_LESS_TRIGGER_ONCE; }

// The pairs of a digital control: down now, down at the snapshot before.
bool HoldsDigital(int action, bool now, bool before) {
    switch (action) {
        case ACTION_DOWN: return now;
        case ACTION_UP: return !now;
        case ACTION_PRESS: return now && !before;
        case ACTION_RELEASE: return !now && before;
        default: return false;
    }
}

bool HoldsAnalog(int action, float threshold, float current, float previous) {
    switch (action) {
        // An exact float comparison. A threshold of 0 matches a stick inside the dead zone,
        // because OnAxisMotion stores exactly 0 there.
        case ACTION_VALUE: return current == threshold;
        case ACTION_VALUE_OR_GREATER: return current >= threshold;
        case ACTION_VALUE_OR_LESS: return current <= threshold;
        // Holds only while the threshold lies between the snapshot and the live value: with 0.5, a
        // move from 0.3 to 0.6 counts, but once a snapshot has taken 0.6 the axis must drop below
        // 0.5 first.
        case ACTION_VALUE_OR_GREATER_TRIGGER_ONCE: return current >= threshold && previous < threshold;
        case ACTION_VALUE_OR_LESS_TRIGGER_ONCE: return current <= threshold && previous > threshold;
        default: return false;
    }
}

// The snapshot copy of an axis, against which the once-only actions compare
// the live value.
float SnapshotAxis(const InputState& input, int axis) {
    switch (axis) {
        case 0: return input.leftStick.x;
        case 1: return input.leftStick.y;
        case 2: return input.rightStick.x;
        case 3: return input.rightStick.y;
        case 4: return input.leftTrigger;
        default: return input.rightTrigger;
    }
}

// Keys and the mouse button compare two snapshots; controller buttons and axes compare the live
// state with the last one. An action of the wrong kind, such as a threshold on a key or PRESS on
// an axis, gives false.
bool Holds(const InputBinding& b, const InputState& input) {
    if (b.control >= 0 && b.control <= kLastKeyCode) {
        const int scancode = kKeyScancodes[b.control];
        return HoldsDigital(b.action, input.keysNow[scancode] != 0, input.keysBefore[scancode] != 0);
    }
    if (b.control == kMouseLeftCode) return HoldsDigital(b.action, input.leftNow, input.leftBefore);
    if (b.control >= kFirstButtonCode && b.control <= kLastButtonCode) {
        // Controller buttons answer DOWN, UP and PRESS only; a binding that
        // waits for their release never fires.
        switch (b.action) {
            case ACTION_DOWN: return input.IsButtonDown(b.control);
            case ACTION_UP: return !input.IsButtonDown(b.control);
            case ACTION_PRESS: return input.IsButtonPressed(b.control);
            default: return false;
        }
    }
    if (b.control >= kFirstAxisCode && b.control <= kLastAxisCode) {
        // Code 23 gives axis 1, the left stick's y.
        const int axis = b.control - kFirstAxisCode;
        return HoldsAnalog(b.action, b.value, input.controller.axes[axis], SnapshotAxis(input, axis));
    }
    return false;
}

// A string member, or null when it is absent or not a string.
const rapidjson::Value* StringMember(const rapidjson::Value& object, const char* key) {
    // FindMember reports an absent key through the end iterator, whereas operator[] would assert.
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return nullptr;
    return &it->value;
}

// Passing the length keeps a null character inside a JSON string, so such a name fails to match
// instead of being cut short to a known one.
std::string AsString(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Appends to the table, so the caller must have emptied it. False means the document has the wrong
// shape; an array whose entries were all skipped still gives true.
bool ReadBindings(const rapidjson::Document& doc, const std::string& name) {
    if (!doc.IsObject()) {
        Log::Write("Input bindings " + name + ": the top level is not an object; no bindings loaded.");
        return false;
    }
    auto list = doc.FindMember("controls_PC");
    if (list == doc.MemberEnd() || !list->value.IsArray()) {
        Log::Write("Input bindings " + name + ": no \"controls_PC\" array; no bindings loaded.");
        return false;
    }
    const rapidjson::Value& entries = list->value;
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        const std::string where = "Input bindings " + name + ": entry " + std::to_string(i);
        const rapidjson::Value& entry = entries[i];
        if (!entry.IsObject()) {
            Log::Write(where + " is not an object; skipped.");
            continue;
        }
        const rapidjson::Value* control = StringMember(entry, "control");
        const rapidjson::Value* action = StringMember(entry, "action");
        const rapidjson::Value* interaction = StringMember(entry, "interaction");
        if (!control || !action || !interaction) {
            Log::Write(where + " lacks one of the strings \"control\", \"action\", \"interaction\"; skipped.");
            continue;
        }
        // Made anew for each entry, so no threshold carries over from the one before.
        InputBinding binding;
        binding.control = ControlCode(AsString(*control));
        binding.action = ActionCode(AsString(*action));
        binding.interaction = InteractionId(AsString(*interaction));
        // A misspelt name would load as a binding that silently never
        // works; say so instead.
        if (binding.control == kNoControl) {
            Log::Write(where + ": unknown control \"" + LogValue(AsString(*control)) + "\"; skipped.");
            continue;
        }
        if (binding.action < 0) {
            Log::Write(where + ": unknown action \"" + LogValue(AsString(*action)) + "\"; skipped.");
            continue;
        }
        if (binding.interaction < 0) {
            Log::Write(where + ": unknown interaction \"" + LogValue(AsString(*interaction)) + "\"; skipped.");
            continue;
        }
        // Other actions keep the threshold 0, and a "value" given with them is ignored.
        if (IsValueAction(binding.action)) {
            auto value = entry.FindMember("value");
            if (value == entry.MemberEnd() || !value->value.IsNumber()) {
                Log::Write(where + ": action " + LogValue(AsString(*action)) + " needs a number \"value\"; skipped.");
                continue;
            }
            // Past a float's range the threshold would turn into an infinity
            // that no stick ever reaches, or that it always passes.
            if (!JsonToFloat(value->value, binding.value)) {
                Log::Write(where + ": \"value\" " + JsonFloatProblem(value->value) + "; skipped.");
                continue;
            }
        }
        // Duplicates are not looked for: several bindings may name one interaction, and any of
        // them can make it active.
        g_bindings.push_back(binding);
    }
    return true;
}
}  // namespace

int ControlCode(const std::string& name) {
    // Only the first underscore splits, so GAMEPAD_LEFTANALOG_X looks up LEFTANALOG_X and gives
    // 22. A name without one serves as both prefix and suffix, and so a bare KEY finds nothing and
    // gives kNoControl.
    const size_t cut = name.find('_');
    const std::string prefix = cut == std::string::npos ? name : name.substr(0, cut);
    const std::string suffix = cut == std::string::npos ? name : name.substr(cut + 1);
    if (prefix == "KEY") return FindSuffix(kKeyControls, suffix);
    if (prefix == "GAMEPAD") return FindSuffix(kGamepadControls, suffix);
    if (prefix == "MOUSE") return FindSuffix(kMouseControls, suffix);
    return kNoControl;
}

int ActionCode(const std::string& name) { return FindName(kActionNames, name); }

int InteractionId(const std::string& name) { return FindName(kInteractionNames, name); }

bool LoadInputBindingsFromText(const std::string& text, const std::string& nameForLog) {
    // Emptied before parsing, so a failed load leaves no bindings from an earlier one.
    g_bindings.clear();
    rapidjson::Document doc;
    if (!ParseJsonText(text, doc, nameForLog)) return false;
    return ReadBindings(doc, nameForLog);
}

bool LoadInputBindingsFromFile(const std::string& path) {
    g_bindings.clear();
    rapidjson::Document doc;
    if (!ParseJsonFile(path, doc)) return false;
    return ReadBindings(doc, path);
}

// The path is relative to the working directory, and the result is dropped because a failed load
// just leaves the table empty.
void LoadInputBindings() { LoadInputBindingsFromFile("res/inputs.json"); }

// Refers to the live table: a later load changes its content and invalidates iterators and element
// references taken from it.
const std::vector<InputBinding>& GetInputBindings() { return g_bindings; }

// The first binding that holds ends the search, so the order of the entries does not affect the
// answer.
bool IsInteractionActive(int interaction, const InputState& input) {
    for (const InputBinding& b : g_bindings)
        if (b.interaction == interaction && Holds(b, input)) return true;
    return false;
}

bool IsInteractionActive(int interaction) { return IsInteractionActive(interaction, *InputState::GetInstance()); }
