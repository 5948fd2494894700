#pragma once

class Entity;

// What an entity knows of a power wire that leaves or reaches it: the two
// ends and the state of the flow. The wire itself, with its rope body, is a
// nature object above the scene; entities hold their wires through this.
class PowerLink {
public:
    virtual ~PowerLink() = default;

    bool flowing = false;
    // The wire counts as flowing whatever its source sends ("normalizeLights").
    bool normalizeLights = false;
    bool animated = true;
    bool notified = true;
    Entity* source = nullptr;  // not owned
    Entity* target = nullptr;  // not owned
};
