#pragma once
#include <string>
#include <vector>

class InputState;

// Interaction ids: game code asks for these, never for a key.
namespace Interaction {
enum : int {
    PAUSE_GAME = 0, MENU_LEFT = 1, MENU_RIGHT = 2, MENU_SELECT = 3, MENU_BACK = 4,
    DOOR_INTERACT = 5, SWITCH_INTERACT = 6, COGPEG_INTERACT = 7, EXIT_TAPE = 8,
    GEARPICKUP_INTERACT = 9, INVENTORY_DRAG_START = 10, INVENTORY_DRAG = 11,
    MAP_OPEN = 12, MAP_EXIT = 13, TAPE_INTERACT = 14, PORT_INTERACT = 15,
    MAGNET_INTERACT = 16, GEM_INTERACT = 17, TAPECOLLECTION_TOGGLE = 18,
    TAPECOLLECTION_CLOSE = 19, TAPECOLLECTION_SELECT = 20,
    SECRET_MAINMENU_QUIT_A = 21, SECRET_MAINMENU_QUIT_B = 22, SECRET_MAINMENU_QUIT_C = 23,
    FIRSTPERSON_FORWARD = 24, FIRSTPERSON_BACK = 25, FIRSTPERSON_LEFT = 26,
    FIRSTPERSON_RIGHT = 27, VALVEWHEEL_INTERACT_START = 28, VALVEWHEEL_INTERACT = 29,
    VALVEWHEEL_INTERACT_LEFT = 30, VALVEWHEEL_INTERACT_RIGHT = 31, MENU_UP = 32,
    MENU_DOWN = 33, BETWEEN_CONTINUE = 34, CREDITS_SKIP = 35, FIRSTPERSON_USE = 36,
    COGARM_INTERACT = 37, COGSLIDE_INTERACT = 38, COGSLIDE_INTERACT_START = 39,
    DIALOGUE_SKIP = 40, CURSOR_STICK = 41,
};
}

// Control code of a name that no table lists; such a binding never holds.
const int kNoControl = 255;

// One line of the bindings file: this control, acted on this way, makes
// this interaction active. value is the threshold of the analog actions.
struct InputBinding {
    int interaction = -1;
    int control = kNoControl;
    int action = -1;
    float value = 0.f;
};

// Replaces the binding table with the content of "res/inputs.json". A broken
// file or entry is logged and left out; the game runs on with what loaded.
void LoadInputBindings();
// The same from another file, or from text (nameForLog names it in the log).
// False when the file as a whole could not be used (the table is then empty).
bool LoadInputBindingsFromFile(const std::string& path);
bool LoadInputBindingsFromText(const std::string& text, const std::string& nameForLog);
const std::vector<InputBinding>& GetInputBindings();

// Name tables of the bindings file; exact, case-sensitive matches.
// "KEY_LEFT" and "GAMEPAD_LEFT" are different controls: the name is split at
// its first "_" and the suffix looked up under its prefix.
int ControlCode(const std::string& name);  // kNoControl when unknown
int ActionCode(const std::string& name);   // -1 when unknown
int InteractionId(const std::string& name);  // -1 when unknown

// Whether any binding of the interaction holds in this frame; false for an
// interaction without bindings.
bool IsInteractionActive(int interaction);
bool IsInteractionActive(int interaction, const InputState& input);
