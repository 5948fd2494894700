#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/TweenOwner.h"
#include "hosts/RoomHost.h"
#include "states/PlaceholderState.h"

class Callback;
class Deck;
class Door;
class Entity;
class Factory;
class FirstPersonState;
class GamepadCursor;
class InWorldInstruction;
class Inventory;
class Pickup;
class Port;
class Room;
class SceneManager;
class SpotLight;
class TapeCollection;
class UsableEntity;

// Stand-in for the room state until its own subsystem comes: it shows one
// room of a factory in its scene and gives the doors what they call back
// (focus, the doorway zoom, entering rooms and the first-person area).
// Without a factory it loads the factory file (or the one the setting
// "START_FACTORY" names) without its exterior; it starts at the arrival
// port's room and door, or in the start room (the setting "START_ROOM" when
// no name is given) through its first door.
// Its inventory row is a root of its scene, built once the factory is
// loaded; it owns the gears and lenses collected in the rooms and the gems a
// tape world hands back. So are the tape shelf and the deck, built after the
// room is entered: the deck rises into view while a tape is played (the
// camera stays), lit by the deck light over the camera.
// Owns its scene, a factory it loaded itself, and the first-person state it
// made until the stack takes it; a factory handed to it belongs to whoever
// loaded it.
class RoomNavigationState : public PlaceholderState, public RoomHost {
public:
    RoomNavigationState(Factory* factory, const std::string& factoryFile, Port* port, const std::string& startRoom);
    ~RoomNavigationState() override;

    void Update(float dt) override;
    void Draw() override;

    // Turns the camera to the door; the state is busy from then on.
    void FocusCameraOn(Door* door) override;
    // Zooms into the doorway; when the zoom ends the door is no longer
    // passing.
    void OnDoorOpened(Door* door) override;
    void EnterRoom(Room* room, Door* arrival) override;
    // Makes the first-person state that will lie beneath this one; this
    // state becomes an overlay over it.
    void EnterFirstPerson() override;
    // Hands the player to the first-person state and leaves at once.
    void ReturnToFirstPerson() override;
    // Back to the exterior below, which flies out of the port; without one a
    // new exterior replaces the stack.
    void LeaveForExterior(int port, const std::string& section) override;
    // Pushes the home hub of that index over this state.
    void OpenHub(unsigned hubIndex) override;
    // Back from a tape world: the warp ends, the deck ejects its tape onto
    // the shelf, and the gem the world handed over, if any, leaves that
    // world's scene and joins the inventory.
    void OnReturnFromTapeWorld(Pickup* gem);

    Deck* GetDeck() const override { return deck; }
    TapeCollection* GetTapeShelf() const override { return tapeShelf; }
    void TweenCamera() override;
    void RestoreCamera(bool instant) override;
    void OpenShelfForEject() override;
    void CloseTapeShelf() override;
    void StartTapeWarp(float duration) override;
    void EnterTapeWorld(const std::string& world) override;
    // Opens the tape shelf, or closes it when open; opening needs a tape on
    // the shelf and an owned tape.
    void ToggleInventory();
    // Whether any of the sixteen tapes is owned.
    static bool AnyTapeOwned();

    // The room named wanted, or the first room when none is named or none
    // has the name (the name comes from the save or the settings: a stale
    // or edited one is logged). Null without rooms.
    static Room* FindStartRoom(const std::vector<Room*>& rooms, const std::string& wanted);

    bool IsBusy() const override { return busy; }
    bool IsDeckShown() const override { return deckShown; }
    bool IsShelfOpen() const override { return shelfOpen; }
    bool IsInventoryItemUnderCursor() const override;
    bool IsRevisit() const override { return revisit; }
    SceneManager* GetScene() const override { return scene.get(); }
    Room* GetRoom() const override { return room; }
    std::string GetRoomName() const override;
    std::vector<UsableEntity*> GetUsables() const override;
    Inventory* GetInventory() const override { return inventory; }
    std::string GetFactoryLabel() const override;
    float GetExtraFocusSpread() const override { return extraFocusSpread; }
    void SetExtraFocusSpread(float spread) override { extraFocusSpread = spread; }
    FirstPersonHost* GetFirstPerson() const override;
    FirstPersonState* GetFirstPersonState() const { return firstPerson.get(); }
    GamepadCursor* GetCursor() const { return cursor; }
    InWorldInstruction* GetMapHint() const { return mapHint; }

    Factory* factory;
    bool busy = false;            // the camera turns to a door
    bool deckShown = false;       // the deck is raised into view
    bool shelfOpen = false;       // the tape shelf is open
    bool inventoryItemUnderCursor = false;
    float extraFocusSpread = 0.0f;
    bool revisit = false;         // the factory was entered from the revisit screen

    glm::vec3 deckOffset{5.0f, -35.0f, 0.0f};  // from the camera's eye
    glm::vec3 deckShownOffset{5.0f, -2.0f, 15.0f};
    glm::vec3 deckHiddenOffset{5.0f, -35.0f, 0.0f};
    float deckLightIntensity = 0.0f;
    bool warpActive = false;
    float warpElapsed = 0.0f;
    float warpDuration = 0.0f;

    // Set by the loader, or by the pause menu when no exterior state holds
    // the factory (a continued game): the destructor then deletes it.
    bool ownsFactory = false;

private:
    void LoadFactory();
    // The shelf, the deck and its light, once.
    void BuildTapeMachines();
    void HandleTapeInput();
    // The deck follows the eye at its offset, lit while raised; the screen
    // warps while a tape opens its world.
    void UpdateDeckView(float dt);
    // Where the player is, in one write: the room visited and the location
    // a continued game returns to.
    void SaveLocation();
    // The first visit of the map room explains the map, once per save.
    void GiveMapPrompt();
    // Below the view's middle; a prompt closed and out of the scene is
    // deleted here, its creator's.
    void UpdateMapPrompt();

    std::string factoryFile;
    Port* port;
    std::string startRoom;
    Room* room = nullptr;  // not owned
    Inventory* inventory = nullptr;  // a root of the scene
    Deck* deck = nullptr;            // a root of the scene
    TapeCollection* tapeShelf = nullptr;  // a root of the scene
    SpotLight* deckLight = nullptr;  // the scene's
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<FirstPersonState> firstPerson;
    GamepadCursor* cursor = nullptr;  // the scene's
    InWorldInstruction* mapHint = nullptr;  // owned once out of the scene
    Callback* mapHintOpen = nullptr;   // the tween owner's
    Callback* mapHintClose = nullptr;  // the tween owner's
    TweenOwner tweenOwner;
};
