#pragma once

#include <string>
#include <vector>

class Door;
class FirstPersonHost;
class Inventory;
class Room;
class SceneManager;
class UsableEntity;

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
    // The tape shelf is open.
    virtual bool IsInventoryOpen() const = 0;
    virtual bool IsInventoryItemUnderCursor() const = 0;
    // The factory was entered from the revisit screen.
    virtual bool IsRevisit() const = 0;
    virtual Room* GetRoom() const = 0;
    // The shown room's name; empty without one.
    virtual std::string GetRoomName() const = 0;
    // The objects of the shown room that items may be dropped on.
    virtual std::vector<UsableEntity*> GetUsables() const = 0;
    virtual SceneManager* GetScene() const = 0;
    // The row of carried items; null until the state has built it.
    virtual Inventory* GetInventory() const = 0;
    // The shown factory's label ("FACTORY0" .. "FACTORY4"); empty without one.
    virtual std::string GetFactoryLabel() const = 0;
    // Widens the room's in-focus band; a dragged item opens it.
    virtual float GetExtraFocusSpread() const = 0;
    virtual void SetExtraFocusSpread(float spread) = 0;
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
    // Opens the home hub of that index over this state, where a lens just
    // found can be placed.
    virtual void OpenHub(unsigned hubIndex) = 0;
};
