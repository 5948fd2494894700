#pragma once
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "audio/SoundHandle.h"
#include "puzzles/GuardedDoor.h"
#include "scene/Entity3D.h"

class Callback;
class DoorHandle;
class DoorLock;
class FirstPersonHost;
class Room;
class RoomHost;

// One doorway: a frame, one or two moving panels, handles and a dark
// blackout quad, chosen by the hinge kind, animated by one openness value
// (1 shut, 0 open). Clicking it opens it and passes the player on through
// the room state below.
//
// The door owns its parts as scene-graph children and its three completion
// holders (through its tween owner, so every pending timer dies with it).
// Locks, rooms and the two play states are plain pointers it does not own.
class Door : public Entity3D, public GuardedDoor {
public:
    explicit Door(const std::string& customTexture);
    ~Door() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void Setup(EnumDefinitions::HingeType type, int id, Room* room, int destinationDoorID, float x, float y, float z,
               const std::string& destinationRoom);
    void MarkVisited();
    std::string VisitedKey() const;
    void ClearHighlight();
    void ClearPassing() { passing = false; }

    void Open(bool pass) override;
    void Close();
    void OpenAjar();
    void SetBlocked(bool value) override;
    void SetHoldAjar(bool value);
    void SetEnabled(bool value) override { enabled = value; }
    int GetDoorID() const override { return id; }
    void BeginPassing();
    void OnMotionTimer();
    void FinishPassing();
    void RunEnterEvent();

    void BuildFrame();
    void BuildPanel();
    void BuildHandles();

    bool UpdateDoorwayHover();
    bool UpdatePanelHover();
    bool IsPlayerInZone();
    void UpdateRollTexture();

    RoomHost* ownerState = nullptr;
    FirstPersonHost* firstPersonState = nullptr;
    std::vector<DoorLock*> locks;
    Entity3D* blackout = nullptr;
    Entity3D* panel = nullptr;
    Entity3D* mirrorPanel = nullptr;
    Entity3D* frame = nullptr;
    Entity3D* frameShade = nullptr;
    DoorHandle* outerHandle = nullptr;
    DoorHandle* innerHandle = nullptr;
    Room* room = nullptr;
    Room* parentRoom = nullptr;
    int id = 0;
    std::string destinationRoom;
    int destinationDoorID = -1;
    int destinationPort = -1;
    bool locked = false;
    bool stuck = false;
    bool passing = false;
    bool enabled = true;
    bool portalToFirstPerson = false;
    EnumDefinitions::DoorState state = EnumDefinitions::DOOR_CLOSED;
    EnumDefinitions::HingeType hingeType = EnumDefinitions::HINGE_NONE;
    bool hovered = false;
    bool visited = false;
    Callback* motionCallback = nullptr;
    Callback* finishCallback = nullptr;
    Callback* openedCallback = nullptr;
    float openness = 0.0f;
    std::string enterScriptName;
    std::string enterScript;
    std::string customTexture;
    float flapTimer = 0.0f;
    float flapOffset = 0.0f;

    // Every door sound goes through here; tests listen in.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

private:
    // Runs the kind's opening or closing tweens and sound.
    void StartOpenMotion();
    void StartCloseMotion();
    // Deletes the holder (cancelling what would still run it) and puts a
    // fresh one bound to function in its place.
    template <typename F>
    void ReplaceCallback(Callback*& slot, F&& function);
    // Swing-kind pan: the camera's x against the door's, scaled down.
    float PanFromCamera();
    RoomHost* RoomStateOf(Room* which) const;
    bool HoverHead(Entity3D* target, Entity3D* second);
    void CancelOpenness();

    std::vector<float> rolledTexCoords;  // reused every frame by the roll kinds
};
