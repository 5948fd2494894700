#pragma once

#include <string>

class Door;
class FirstPersonHost;
class Room;
class SceneManager;

// What the objects of a factory's interior ask of the play state that shows
// its rooms: whether the view is free for them, and the moves they start
// (turning to a door, into the next room, into or back to the first-person
// area, out to the exterior). The room state implements it; rooms and doors
// hold only this, so the world never names a play state.
class RoomHost {
public:
    virtual ~RoomHost() = default;

    // The camera turns to a door.
    virtual bool IsBusy() const = 0;
    // The camera turns toward the deck.
    virtual bool IsCameraTweening() const = 0;
    virtual bool IsInventoryOpen() const = 0;
    virtual bool IsInventoryItemUnderCursor() const = 0;
    // The factory was entered from the revisit screen.
    virtual bool IsRevisit() const = 0;
    virtual Room* GetRoom() const = 0;
    virtual SceneManager* GetScene() const = 0;
    // The first-person area that lies beneath, if the player came from it.
    virtual FirstPersonHost* GetFirstPerson() const = 0;

    virtual void FocusCameraOn(Door* door) = 0;
    virtual void OnDoorOpened(Door* door) = 0;
    virtual void EnterRoom(Room* room, Door* arrival) = 0;
    virtual void EnterFirstPerson() = 0;
    virtual void ReturnToFirstPerson() = 0;
    // The player walks out of the interior at the exterior's port number
    // port of the factory loaded from section.
    virtual void LeaveForExterior(int port, const std::string& section) = 0;
};
