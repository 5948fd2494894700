#pragma once
#include <memory>
#include <string>

#include "app/TweenOwner.h"
#include "states/PlaceholderState.h"

class Door;
class Entity;
class Factory;
class FirstPersonState;
class Port;
class Room;
class SceneManager;

// Stand-in for the room state until its own subsystem comes: it shows one
// room of a factory in its scene and gives the doors what they call back
// (focus, the doorway zoom, entering rooms and the first-person area).
// Without a factory it loads the start room alone (the setting "START_ROOM"
// when no name is given) and enters it through its first door.
// Owns its scene, the room it loaded alone, and the first-person state it
// made until the stack takes it; the factory and its rooms belong to
// whoever loaded them.
class RoomNavigationState : public PlaceholderState {
public:
    RoomNavigationState(Factory* factory, const std::string& factoryName, Port* port, const std::string& startRoom);
    ~RoomNavigationState() override;

    void Update(float dt) override;
    void Draw() override;

    // Turns the camera to the door; the state is busy from then on.
    void FocusCameraOn(Door* door);
    // Zooms into the doorway; when the zoom ends the door is no longer
    // passing.
    void OnDoorOpened(Door* door);
    void EnterRoom(Room* room, Door* arrival);
    // Makes the first-person state that will lie beneath this one; this
    // state becomes an overlay over it.
    void EnterFirstPerson();
    // Hands the player to the first-person state and leaves at once.
    void ReturnToFirstPerson();

    SceneManager* GetScene() const { return scene.get(); }
    Room* GetRoom() const { return room; }
    FirstPersonState* GetFirstPersonState() const { return firstPerson.get(); }

    // The one object that may react to the cursor this frame; cleared at
    // the start of each update and on entering a room or the first-person
    // area. A claim also holds off the plain interactive entities.
    static Entity* focus;
    static void ClearFocus();
    // False when another object holds the slot.
    static bool IsFocusFree(const Entity* asker);
    static void ClaimFocus(Entity* claimer);

    Factory* factory;
    bool busy = false;            // the camera turns to a door
    bool cameraTween = false;     // the camera turns toward the deck
    bool inventoryOpen = false;
    bool inventoryItemUnderCursor = false;
    bool revisit = false;         // the factory was entered from the revisit screen

private:
    void LoadStartRoom();

    std::string factoryName;
    Port* port;
    std::string startRoom;
    Room* room = nullptr;  // not owned
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<FirstPersonState> firstPerson;
    std::unique_ptr<Room> ownRoom;
    TweenOwner tweenOwner;
};
