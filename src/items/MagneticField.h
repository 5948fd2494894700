#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "audio/SoundHandle.h"
#include "items/UsableEntity.h"

class ParticleEmitter;
class PointLight;
class Room;
class SceneManager;
struct SettingValue;
class Tape;
class TapeCollection;

// A machine that warps the player's tapes. Clicked while it waits, it runs
// for five seconds: the view turns to it, the picture warps, its stators
// spin up and every tape of the shelf tumbles in a row before it. At the end
// every tape it took is saved as warped by this field (its index + 1), all
// in one write, and the tapes fly back to the shelf.
//
// Owns its parts (children), its arc emitter and its three lights; it lends
// the last four to its scene's lists while it is in a scene. The tapes stay
// the shelf's: the field only borrows them, and lets go of them (back in
// their slots, the shelf unlocked) whenever it or the shelf goes first.
class MagneticField : public UsableEntity {
public:
    // index: the field's number k; -1 when the record has none.
    explicit MagneticField(int index);
    ~MagneticField() override;

    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void OnRemovedFromScene(SceneManager* oldScene) override;
    void WriteJSON(JsonWriter& writer) override;

    void SetNavigationState(RoomHost* host) { navigationState = host; }
    void SetActivateScriptName(const std::string& name) { activateScriptName = name; }
    void SetFinishScriptName(const std::string& name) { finishScriptName = name; }
    std::string GetActivateScriptName() const { return activateScriptName; }
    std::string GetFinishScriptName() const { return finishScriptName; }
    // The texts of the room's scripts of those names; only whether they are
    // empty counts.
    void SetActivateScript(const std::string& text) { activateScript = text; }
    void SetFinishScript(const std::string& text) { finishScript = text; }

    void SetState(EnumDefinitions::MagneticFieldState newState);
    void GatherTapes();
    void WarpTapes();
    void ReturnTape(Tape* tape);
    void RunActivateEffects();
    void RunFinishEffects();

    // The tapes in flight back to the shelf, after the warp was saved.
    const std::vector<Tape*>& GetReturningTapes() const { return returningTapes; }

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;
    // Where the warped states go, in one write; tests count the writes.
    using ValuesWriter = bool (*)(const std::vector<SettingValue>& values);
    static ValuesWriter applyValues;
    // What the field does to its room, which it cannot name: the world
    // connects both. Each answers false when the room lacks what it needs.
    static bool (*centreViewBetweenDoors)(Room* room);
    static bool (*enableDoor)(Room* room, int door);

    int index;
    EnumDefinitions::MagneticFieldState state = EnumDefinitions::FIELD_WAITING;
    std::string activateScript;
    std::string finishScript;
    std::string activateScriptName;
    std::string finishScriptName;
    std::vector<Tape*> affectedTapes;  // the shelf's
    float savedContrast = 0.0f;
    Entity3D* basePart = nullptr;  // children, all of them
    Entity3D* wiresPart = nullptr;
    Entity3D* stators[3] = {nullptr, nullptr, nullptr};
    Entity3D* braces[3] = {nullptr, nullptr, nullptr};
    ParticleEmitter* arcEmitter = nullptr;  // owned; in the scene's list while in a scene
    float timer = 5.0f;
    float activeDuration = 5.0f;
    float targetSpinSpeed = 0.0f;
    float spinSpeed = 0.0f;
    PointLight* lights[3] = {nullptr, nullptr, nullptr};  // owned; in the scene's list while in a scene

private:
    void CreateLights();
    void AddLightsToScene();
    // Takes the lights and the emitter out of the scene's lists.
    void LeaveScene(SceneManager* from);
    // The scene the field's effects and parts live in, or null.
    SceneManager* FieldScene();
    // Whether a run may reach the shelf and its tapes: a shelf that went
    // (its state was left) ends the run, and the borrowed tapes are forgotten.
    bool ShelfAlive();
    // Cancels every step the field scheduled and puts each borrowed tape
    // back in its slot, the shelf unlocked.
    void LetGoOfTapes();
    void EndRunIn(SceneManager* s);
    void LogMissingOnce(const std::string& what);

    std::vector<Tape*> returningTapes;  // the shelf's
    TapeCollection* shelf = nullptr;    // the shelf whose tapes the field holds
    std::weak_ptr<char> shelfAlive;
    bool missingLogged = false;
};
