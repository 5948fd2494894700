#pragma once
#include <string>

class Pickup;
class SceneManager;

// What the gem of a tape world asks of the play state that shows the world.
// The tape-world state implements it; the gem holds only this.
class TapeWorldHost {
public:
    virtual ~TapeWorldHost() = default;

    // The world's name, such as "forest" or "ice_warp_6".
    virtual std::string GetWorldName() const = 0;
    virtual SceneManager* GetScene() const = 0;
    // The world is being left: its exit is ignored from now on.
    virtual void SetLeaving() = 0;
    // The gem's collection has played out: the state hands it on and closes.
    // The gem may be deleted by the call.
    virtual void OnGemCollected(Pickup* gem) = 0;
};
