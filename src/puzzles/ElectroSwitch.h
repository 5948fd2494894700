#pragma once
#include <set>
#include <string>

#include "items/UsableEntity.h"

class Callback;

// The lever on a wall plate beside a room's magnets: thrown on, it
// energises the magnet it is wired to (or springs back when that magnet
// does not hang low), thrown off it lets go. Wall switches enable it and
// may throw it. It carries no power of its own, and every throw is saved
// under its room's name. Owns its plate and handle (children).
class ElectroSwitch : public UsableEntity {
public:
    // A negative id becomes a random one.
    explicit ElectroSwitch(int id = -1);
    ~ElectroSwitch() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // Throws the lever to its other side. immediate sets the handle at once,
    // silently (a room file's "state"; only ever switching on); otherwise
    // the handle swings, with sound and, shortly after an on-throw, sparks.
    void Toggle(bool immediate);
    // The delayed part of an animated on-throw: sound and sparks.
    void OnSwitchedOn();
    // The hard-wired effects of the lever's room, run by Toggle only when
    // the matching script source is not empty. The rooms lie above the
    // puzzles, so the table that knows them is reached through SetWiring.
    void RunOnWiring();
    void RunOffWiring();
    // Throws the lever back from inside its own wiring: the throw back runs
    // no wiring, or two levers' rows could answer each other for ever.
    void SpringBack();
    using Wiring = void (*)(ElectroSwitch& lever, bool on);
    static void SetWiring(Wiring wiring);
    // room + "_ELECTROSWITCH" + id + "_STATE"; "NULL" without a room, under
    // which nothing is saved.
    std::string GetStateKey() const;

    Entity* room = nullptr;  // not owned; the room loader gives it
    std::string roomName;    // empty until the room loader gives it
    Entity3D* basePart = nullptr;    // a child
    Entity3D* handlePart = nullptr;  // a child
    int id;
    bool isOn = false;
    bool startUsable = true;
    bool usable = true;
    std::string onScriptSource;
    std::string offScriptSource;
    std::string onScript;
    std::string offScript;
    Callback* switchCallback = nullptr;  // the tween owner's
    // What the wiring found missing in the room and has logged, each once.
    std::set<std::string> wiringReported;

private:
    float PanFrom(float x) const;
    bool springingBack = false;
    bool unsavedReported = false;
};
