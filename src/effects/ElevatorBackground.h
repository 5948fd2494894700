#pragma once
#include "scene/Entity3D.h"

// A fake elevator ride: pipe models appear at random at the top of a band
// and slide past vertically at a speed that eases in. After the time-out no
// new pipes come, the speed eases to nothing and, once the pipes have all
// but stopped, the first door of the room the background stands in becomes
// usable, so the player can step out. The pipes are its children; a pipe
// that slid down to the lower limit is dropped and deleted.
//
// The easing and the spawn chance are per frame, not per second: the ride
// feels as long as the frame rate makes it.
class ElevatorBackground : public Entity3D {
public:
    // Per frame, the gap to the target speed keeps this part.
    static constexpr double kEasing = 0.975;
    // Below this (either way) the ride counts as stopped.
    static constexpr float kStoppedSpeed = 0.2f;
    static constexpr float kPipeScale = 6.33f;
    // A ride whose pipes never reach the lower limit (it rises, or the limit
    // lies above the spawn height) stops making pipes beyond this many.
    static constexpr int kMaxPipes = 256;

    ElevatorBackground(float speed, float upper, float lower, float pipeSpread, float pipeFreq, float timeout);
    ~ElevatorBackground() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;

    // One pipe at the top of the band, its last child.
    void SpawnPipe();

    bool spawning = true;
    float targetSpeed;
    float speed = 0.0f;  // units a second; negative moves the pipes down
    float upper;
    float lower;
    float timeout;
    float elapsed = 0.0f;
    float pipeFreq;
    float pipeSpread;
    // The ride's speed as the record gave it: what is written back, whatever
    // the ride has eased to since.
    float rideSpeed;

    // Makes the first door of the room that holds the background usable;
    // nothing when the parent is no room or the room has no doors. The
    // record sets it: rooms and doors are the world's, which lies above.
    void (*freeFirstDoor)(Entity* parent) = nullptr;

private:
    bool pipeCapLogged = false;
    bool badFrameLogged = false;
};
