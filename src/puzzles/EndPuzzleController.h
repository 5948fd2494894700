#pragma once
#include "scene/Entity3D.h"

class DoorLock;
class FirstPersonHost;
class GuardedDoor;
class InteractiveCog;
class StaticWire;

// The plateau's final puzzle. Two gems in the first two locks light the
// first wire; cog 8291 turning lights the second; both together light the
// third and unblock the big door; the third lock then starts the ending
// through the area. Stages are never undone, and nothing is saved: the
// locks keep their own state, so a later visit reaches the same stages again
// in its first frames.
//
// Owns nothing: the locks, cog, wires and door are the area's objects, found
// once among its loaded entities. A controller in any other scene is never
// given an area and does nothing.
class EndPuzzleController : public Entity3D {
public:
    static constexpr int kCogId = 8291;

    EndPuzzleController();
    ~EndPuzzleController() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void SetState(FirstPersonHost* host) { state = host; }
    // Takes its objects from the area's loaded entities; a later one of the
    // same place replaces an earlier one. What is missing is logged: it only
    // loses the stage or effect it belongs to.
    void CollectEntities();

    FirstPersonHost* state = nullptr;  // not owned
    GuardedDoor* bigDoor = nullptr;    // not owned
    InteractiveCog* cog = nullptr;     // not owned
    DoorLock* lockA = nullptr;         // not owned
    DoorLock* lockB = nullptr;
    DoorLock* lockC = nullptr;
    StaticWire* wireA = nullptr;  // not owned
    StaticWire* wireB = nullptr;
    StaticWire* wireC = nullptr;
    bool locksDone = false;
    bool cogDone = false;
    bool doorDone = false;
    bool endingStarted = false;

private:
    bool statelessReported = false;
};
