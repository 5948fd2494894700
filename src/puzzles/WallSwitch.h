#pragma once
#include <set>
#include <string>

#include "items/UsableEntity.h"

class Callback;
class PointLight;

// The rotary switch on a room wall: a click turns it on or off. It powers
// its outgoing wires while on and remembers its state in the save store
// under its room's name. Owns its plate and knob (children) and the short
// light of its last switching-on; the room is only known by name.
class WallSwitch : public UsableEntity {
public:
    // A negative id becomes a random one.
    WallSwitch(int id, bool startUsable);
    ~WallSwitch() override;

    void Update(float dt) override;
    // The spark light lives in the scene's list: it goes with the scene.
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;

    // Flips the switch. instant sets the knob at once, silently; save writes
    // the state (unless the switch keeps none).
    void Toggle(bool instant, bool save);
    // The state the save holds, taken at once and silently, and saved. Its
    // wiring waits until the room is first shown: a row reads the states of
    // the room's other switches, which may not be restored yet, and reaches
    // the room as shown (its room view, its scene, its children counted
    // with the walls).
    void Restore(bool value);
    // The room is being shown: the wiring of a restored state runs, instant,
    // the first time.
    void LoadState() override;
    // The delayed part of an animated switching-on: sound, sparks, light.
    void OnSwitchedOn();
    void UpdateSparkLight(float dt);
    // The hard-wired effects of the switch's room, run only when the
    // matching script source is not empty. The rooms lie above the puzzles,
    // so the table that knows them is reached through SetWiring.
    void RunOnWiring(bool instant);
    void RunOffWiring(bool instant);
    using Wiring = void (*)(WallSwitch& wallSwitch, bool on, bool instant);
    static void SetWiring(Wiring wiring);
    // Empty without a room: such a switch saves nothing.
    std::string StateKey() const;
    // The room's name; the room loader gives it.
    void SetRoomName(const std::string& name) { roomName = name; }
    const std::string& GetRoomName() const { return roomName; }

    std::string roomName;
    Entity* room = nullptr;  // not owned; the room loader gives it
    // What the wiring found missing and has logged, each once.
    std::set<std::string> wiringReported;
    Entity3D* body = nullptr;  // a child
    Entity3D* knob = nullptr;  // a child
    PointLight* sparkLight = nullptr;  // the scene's list holds it; deleted here
    int id;
    bool startState = false;
    bool saveState = true;
    bool on = false;
    bool startUsable;
    bool usable;
    std::string onScriptSource, offScriptSource;
    std::string onScriptName, offScriptName;
    Callback* pendingCallback = nullptr;  // the tween owner's
    // Restored from the save, its wiring not yet run.
    bool restoredWiringPending = false;

private:
    glm::vec3 WorldPosition() const;
    float PanFrom(const glm::vec3& p) const;
    void DropSparkLight();
};
