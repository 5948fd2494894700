#pragma once
#include <string>

#include "app/EnumDefinitions.h"
#include "audio/SoundHandle.h"
#include "scene/Entity3D.h"

class Callback;
class DeckWire;
class RoomHost;
class Tape;

// The cassette deck in which tapes are played: a model of named parts (base,
// two spindles, a tray that tilts open, six buttons, three numbered
// rollers, a light, a reset button, a VU meter with its needle, and the
// cable, a wire whose far end bobs). It holds
// at most one tape, shows it seated in the tray and animates its parts by
// its state. Its tape sequences: taking a tape in (from a room, from the
// shelf, or at once), playing it into its world through the room state, and
// ejecting it back onto the shelf.
//
// Owns its parts (children) and the tape it holds, which is in no child
// list: the deck moves and draws it. Every step it schedules lives in its
// own holder, cancelled before it is replaced and when the deck goes.
class Deck : public Entity3D {
public:
    Deck();
    ~Deck() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // Only while visible; the tape goes just before the tray.
    void DrawChildren(char pass, Entity* exclude) override;

    // owner: the room state that plays the tapes, or null for a deck of a
    // scene file or of the ending. Sets the scale to 0.125 and builds the
    // parts (once).
    void BuildModel(RoomHost* owner);
    // A deck of a scene file shows no cable.
    void HideWire();

    // Only idle, playing and eject have a look; other values are refused,
    // logged.
    void SetState(int newState);
    void SetButtonPressed(Entity3D* button, bool pressed);
    void HitButton(Entity3D* button);
    void SetTrayClosed(bool closed, bool instant);
    void OnTrayClosed();
    void OnTrayOpened();

    // Takes the tape in. False, logged, when the tape is null or the deck
    // already holds one: the offered tape then stays where it is.
    bool InsertTape(Tape* newTape, bool instant, bool noPlay);
    void LowerTape(bool noPlay);
    void OnTapeLowered(bool noPlay);
    void PlayTape(const std::string& tapeName);
    // Back from a tape world: the tape rises out of the tray onto the shelf.
    void Eject();
    void ReturnTape();

    RoomHost* GetOwner() const { return owner; }
    Tape* GetTape() const { return tape; }
    bool IsTapeSeated() const { return tapeSeated; }
    EnumDefinitions::DeckState GetState() const { return state; }
    bool IsTrayClosed() const { return trayClosed; }

    // Targets in the deck's own space, from the tray's position.
    glm::vec3 AboveTray() const;
    glm::vec3 InTray() const;

    static const float kTrayClosedAngle;
    static const float kTrayOpenAngle;
    static const float kButtonUpAngle;
    static const float kButtonDownAngle;
    static const float kTapeScale;

    // Every deck sound goes through here; tests listen in.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    Entity3D* basePart = nullptr;
    Entity3D* spindleA = nullptr;
    Entity3D* spindleB = nullptr;
    Entity3D* trayPart = nullptr;
    Entity3D* buttons[6] = {};
    Entity3D* lightPart = nullptr;
    Entity3D* resetPart = nullptr;
    Entity3D* vuPart = nullptr;
    Entity3D* needlePart = nullptr;
    Entity3D* rollers[3] = {};
    DeckWire* wire = nullptr;  // a child, like the parts
    float vuDelay = 0.5f;
    float vuDelayReset = 0.5f;

private:
    // Cancels and deletes the holder in slot, then makes a new one.
    template <typename F>
    Callback* Replace(Callback*& slot, F&& function);
    // The scene's focus start is the scene's to keep: tweened under its
    // owner, so a deck that goes does not leave it half way.
    void TweenFocusStart(float to, float seconds);
    void TweenTape(const glm::vec3& to, int curve, float seconds, float delay, Callback* done, bool scaleAndTurn);

    RoomHost* owner = nullptr;  // not owned
    Tape* tape = nullptr;       // owned
    bool tapeSeated = false;
    EnumDefinitions::DeckState state = EnumDefinitions::DECK_IDLE;
    bool trayClosed = true;
    bool built = false;

    Callback* trayCloseCallback = nullptr;
    Callback* trayOpenCallback = nullptr;
    Callback* flyInCallback = nullptr;
    Callback* ejectCallback = nullptr;
    Callback* restoreCameraCallback = nullptr;
    Callback* lowerCallback = nullptr;
    Callback* playTapeCallback = nullptr;
    Callback* playStateCallback = nullptr;
    Callback* enterWorldCallback = nullptr;
};

// The world a tape opens: its name, or name + "_warp_" + (k - 1) while its
// state key holds k >= 1.
std::string TapeWorldName(const std::string& tapeName);
