#pragma once

#include <string>
#include <vector>

class Deck;
class Door;
class Entity3D;
class EvolveTexture;
class FirstPersonHost;
class Inventory;
class Room;
class SceneManager;
class TapeCollection;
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
    // The deck is raised into view, from a tape's collection or selection
    // until the deck has handed it back.
    virtual bool IsDeckShown() const = 0;
    // The tape shelf is open.
    virtual bool IsShelfOpen() const = 0;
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

    // While set the camera stays put (a valve wheel is being turned).
    virtual void SetCameraFrozen(bool frozen) = 0;
    // A valve wheel was grabbed: the pad cursor, unless it is anchored
    // already, takes its anchor where it stands, for the frames the wheel
    // raises ValveTurning.
    virtual void AnchorCursor() = 0;
    virtual void FocusCameraOn(Door* door) = 0;
    // The view moves behind the entity, looking past it (busy from then on).
    virtual void FocusCameraBehind(Entity3D* entity) = 0;
    // Whoever focused the view hands it back to the player.
    virtual void ClearCameraFocus() = 0;
    // The self-painting picture a scene can take as its displacement
    // texture; null until the state has made it.
    virtual EvolveTexture* GetEvolveTexture() const = 0;
    virtual void OnDoorOpened(Door* door) = 0;
    // A door's passage ended without leaving the room (the door was shut
    // meanwhile, or it leads nowhere): the view is the player's again.
    virtual void ReleasePassage(Door* door) = 0;
    virtual void EnterRoom(Room* room, Door* arrival) = 0;
    virtual void EnterFirstPerson() = 0;
    virtual void ReturnToFirstPerson() = 0;
    // The player walks out of the interior at the exterior's port number
    // port of the factory loaded from section.
    virtual void LeaveForExterior(int port, const std::string& section) = 0;
    // Opens the home hub of that index over this state, where a lens just
    // found can be placed.
    virtual void OpenHub(unsigned hubIndex) = 0;

    // The deck and the tape shelf; null until the state has built them.
    virtual Deck* GetDeck() const = 0;
    virtual TapeCollection* GetTapeShelf() const = 0;
    // Raises the deck into view (the view is busy until RestoreCamera).
    virtual void TweenCamera() = 0;
    // Lowers the deck out of view, at once or by a tween.
    virtual void RestoreCamera(bool instant) = 0;
    // The deck ejects a tape: the shelf counts as open and the deck's light
    // comes on.
    virtual void OpenShelfForEject() = 0;
    // Closes the shelf, whatever its open flag says.
    virtual void CloseTapeShelf() = 0;
    // The screen starts warping toward a tape world over duration seconds.
    virtual void StartTapeWarp(float duration) = 0;
    // Pushes the tape world of that name over this state.
    virtual void EnterTapeWorld(const std::string& world) = 0;
};
