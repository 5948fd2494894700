#pragma once

class Entity;

// The one interactive object that holds the player's interaction this frame:
// doors and valve wheels claim it, and the play states clear it at the start
// of their update. A claim also holds off the plain interactive entities.
class InteractionOwner {
public:
    static Entity* holder;  // not owned

    static void Clear();
    // False when another object holds the slot.
    static bool IsFree(const Entity* asker);
    static void Claim(Entity* claimer);
};
