#pragma once

// What a lock does to the door it guards. The room's door implements it;
// the puzzles lie below the rooms, so a lock holds its door through this.
class GuardedDoor {
public:
    virtual ~GuardedDoor() = default;

    // On false the door stays blocked while any of its locks is LOCKED.
    virtual void SetBlocked(bool value) = 0;
    // pass walks the player through once it is open.
    virtual void Open(bool pass) = 0;
    // Whether the player may use the door at all; a door that cannot be
    // switched off ignores it.
    virtual void SetEnabled(bool) {}
    // The door's number in its room file; -1 for a door without one.
    virtual int GetDoorID() const { return -1; }
};
