#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "items/UsableEntity.h"
#include "app/Callback.h"

class PointLight;

// A large push button. A click toggles it: on sinks it and lights it, off
// lets it spring back; every frame it powers its wires with its state. In
// five rooms of the cylinder factory it also sets or clears one saved lock
// flag when its script text is non-empty.
class BigButton : public UsableEntity {
public:
    // A negative id becomes a random one.
    BigButton(int id, bool startUsable);
    ~BigButton() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // Flips the state; immediate only switches on in place (room loading).
    void Toggle(bool immediate, bool save);
    void OnPressed();
    void SetCylinderLockFlags();
    void ClearCylinderLockFlags();
    // room + "_WALLSWITCH" + id + "_STATE", the wall switches' form; "NULL"
    // without a room, under which nothing is saved.
    std::string GetStateKey() const;
    // The flag of the button's room; empty for any other room.
    static std::string CylinderFlagFor(const std::string& room);

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    std::string roomName;  // empty until the room loader gives it
    Entity3D* basePart = nullptr;    // owned as a child
    Entity3D* buttonPart = nullptr;  // owned as a child
    // Owned through the button's lights: it enters and leaves the scene
    // with the button and dies with it.
    PointLight* pressLight = nullptr;
    int id;
    bool startState = false;
    bool saveState = true;
    bool isOn = false;
    bool startUsable = true;
    bool usable = true;
    std::string onScriptSource;
    std::string offScriptSource;
    std::string onScript;
    std::string offScript;
    Callback* pressCallback = nullptr;  // owned by tweenOwner

private:
    void MakePressLight();
    void DropPressLight();
    void Play(const std::string& sound, float x);
};
