#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "audio/AudioManager.h"
#include "scene/Entity3D.h"

// A heavy door of stacked panels that telescope into each other as it
// opens. Power, switches and the factory view open and close it; a lock
// refuses both; an impeded limit below 1 jams it, so that it keeps rising
// to the limit and falling back open. Its state and lock are saved per room.
class BlastDoor : public Entity3D {
public:
    enum State { CLOSED = 0, CLOSING = 1, OPEN = 2, OPENING = 3, JAMMED_RISING = 4, JAMMED_FALLING = 5 };
    // Most panels a door builds: a taller one is logged and capped.
    static constexpr int kMostPanels = 64;

    // A negative id becomes a random one. open: the file's state.
    BlastDoor(int id, bool open, float dimensionX, float dimensionY, float directionX, float directionY, float speed);
    ~BlastDoor() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // By the file's state and lockOpen: power closes a door the file made
    // open, opens any other; losing it reverses that, except with lockOpen.
    void OnPowered(bool on) override;

    // Both refused while locked, and idle when already on the way.
    void Open();
    void Close();
    void SetLocked(bool on);
    void SetRoomName(const std::string& name) { roomName = name; }
    std::string GetStateKey() const;
    std::string GetLockedKey() const;
    // One step of the state machine and the panel heights, without the
    // entity's own update: the door's motion, on a step of dt.
    void Advance(float dt);
    // The height of panel j of n at progress p.
    static float PanelHeight(int j, int n, float p);

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    glm::vec2 direction{1.0f, 0.0f};
    glm::vec2 dimension{10.0f, 10.0f};
    int state = CLOSED;
    int startState = CLOSED;
    std::vector<Entity3D*> panels;  // owned as children
    float speed = 0.5f;
    float panelHeight = 2.0f;
    bool lockOpen = false;
    // Empty until the room loader gives it: then nothing is saved.
    std::string roomName;
    bool locked = false;
    int id;
    float progress = 1.0f;  // 1 closed .. 0 open
    float impededLimit = 1.0f;
    bool powered = false;

private:
    void OnClosed();
    void Play(const std::string& sound);
    // False, logged once, for a door without a room.
    bool CanSave();
    bool reportedNoRoom = false;
};
