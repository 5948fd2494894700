#pragma once
#include <functional>
#include <string>
#include <vector>

class GameIO;

// The main menu's decisions, apart from its widgets so that they can be
// checked without a window: how far the player has come, what that looks and
// sounds like, which buttons a save gives and where a saved game resumes.
namespace MainMenuRules {

// The look of one progress level. A negative colour-balance value keeps the
// scene's own.
struct Look {
    int musicState;
    float chromaStart, chromaEnd;
    float contrast, saturation, brightness;
    float strengthStart, strengthEnd;
    bool noiseOn;
    float noiseAlpha;
    bool scanlinesCleared;
};

// 0 without a saved location, else 1 + the highest finished factory (0..4).
int ProgressLevel(bool hasSave, const GameIO& save);
// Levels outside 0..5 read as 0.
const Look& LookFor(int level);
// The per-second drift of the displacement offset (x, y) at a level.
void OffsetRate(int level, float& x, float& y);

enum class Slot { START, CONTINUE, REVISIT, OPTIONS, EXIT };
struct ButtonSpec {
    Slot slot;
    const char* label;
    const char* icon;
    bool insertedFirst;  // placed before the items built earlier
    float x;             // where it is built; the layout moves it later
};
// In build order; the menu shows them with the inserted one first.
std::vector<ButtonSpec> ButtonsFor(bool revisitUnlocked);
// x of item index of count spread over 400 s; 0 for a single item.
float ButtonX(int index, int count, float s);

// Where a saved game resumes, and what must be loaded first.
struct ResumePlan {
    enum Kind { NEW_GAME, FACTORY, ROOM, FIRST_PERSON };
    Kind kind = NEW_GAME;
    std::string section = "squareFactory";  // loaded before the state is built
    std::string factory = "squareFactory";  // FACTORY: the factory's name
    std::string factoryFile;                // ROOM: the factory file
    std::string room;                       // ROOM: the saved room
};
// The save file is the user's to edit: a state or section name the game
// cannot honour falls back to a new game (logged) rather than to a path
// outside the game's data or to a load that never finishes.
ResumePlan PlanResume(bool newGame, const GameIO& save,
                      const std::function<bool(const std::string&)>& sectionExists);

}  // namespace MainMenuRules
