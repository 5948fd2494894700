#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "app/TweenOwner.h"
#include "hosts/RoomHost.h"
#include "ui/State.h"

class AudioLooper;
class AudioManager;
class Callback;
class Deck;
class Door;
class Entity2D;
class Entity3D;
class EvolveTexture;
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
class StateManager;
class TapeCollection;
class UsableEntity;

// A factory's interior, one room at a time: the camera stands in front of
// the room, looks into it along +z and leans a little toward the pointer.
// The deck, the tape shelf, the row of carried items, the light over the
// camera, the pad cursor and the overlay picture follow the player from
// room to room. Doors lead on to other rooms, out to the exterior or into
// the first-person area; a played tape leads into its world; the map
// action opens the world map.
//
// Owns its scene (and through it the deck, shelf, row, cursor, overlay and
// the prompts still in it), the evolving picture and every pending step.
// The factory and its rooms are not its own unless it loaded the factory
// itself (or the pause menu hands it over); nothing of them points back
// here once it is gone. The first-person state it inserts belongs to the
// stack.
class RoomNavigationState : public State, public RoomHost {
public:
    // factoryFile counts only without a factory, startRoomName only without
    // an arrival port; empty names fall back to the settings.
    RoomNavigationState(Factory* factory, const std::string& factoryFile, Port* arrivalPort,
                        const std::string& startRoomName);
    ~RoomNavigationState() override;

    void Update(float dt) override;
    void Draw() override;
    void Exit(bool keep) override;
    void OnExitDone(bool keep) override;
    // The stack updates only active states, so the ambience is stopped and
    // started here, as a state is pushed over this one and popped again.
    void SetActive(bool value) override;

    // Puts the room (of this factory) into the scene, the player arriving
    // through arrivalDoor (a door of that room) or, without one, standing in
    // its middle; saves the visit and where the player is.
    void EnterRoom(Room* room, Door* arrivalDoor) override;
    // The view turns to the door; busy from then on.
    void FocusCameraOn(Door* door) override;
    // The view moves behind the entity, looking past it; busy from then on.
    void FocusCameraBehind(Entity3D* entity) override;
    // The view is the player's again after FocusCameraBehind.
    void ClearCameraFocus() override;
    // The doorway zoom; when it ends the door is no longer passing.
    void OnDoorOpened(Door* door) override;
    // A passage that ends in this room after all: the view is the player's
    // again, and a first-person area made for it goes.
    void ReleasePassage(Door* door) override;
    // Inserts the first-person state below this one, which becomes an
    // overlay over it.
    void EnterFirstPerson() override;
    // Places the player in the first-person state inserted below and ends
    // this state; with none there the passage is released.
    void ReturnToFirstPerson() override;
    // Back to the exterior below, which flies out of the port; without one a
    // new exterior replaces the stack.
    void LeaveForExterior(int port, const std::string& section) override;
    // Pushes the home hub of that index over this state.
    void OpenHub(unsigned hubIndex) override;
    // Back from a tape world, which set pendingGem (or left it null): the
    // warp ends, the deck ejects its tape onto the shelf and the gem joins
    // the row.
    void OnReturnFromTapeWorld();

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

    // The factory shown when neither the caller nor "START_FACTORY" names one.
    static const char* const kDefaultFactory;

    // The room named wanted, or the first room when none is named or none
    // has the name (the name comes from the save or the settings: a stale
    // or edited one is logged). Null without rooms.
    static Room* FindStartRoom(const std::vector<Room*>& rooms, const std::string& wanted);

    // The camera's rules, apart from the state that applies them.
    struct CameraGoal {
        glm::vec3 eye;
        glm::vec3 look;
    };
    // The lean toward the pointer (keyboard and mouse, inputMode 0) or the
    // pad cursor's stick offset, at 5% while the deck or the shelf is up.
    static glm::vec2 LeanOffset(int inputMode, const glm::vec2& mouse, int windowWidth, int windowHeight,
                                const glm::vec2& stickOffset, bool deckOrShelf);
    // Straight at the room's camera point, the eye leaning by the offset;
    // (0, 0) without a room.
    static CameraGoal LeanGoal(const glm::vec2& cameraPoint, const glm::vec2& offset);
    // Straight at a door from its handle's height (a sewer door from its own).
    static CameraGoal DoorFocus(const glm::vec3& doorPosition, EnumDefinitions::HingeType hinge);
    // From 7.5 behind an entity turned by zRotation.
    static CameraGoal BehindFocus(const glm::vec3& position, float zRotation);
    // Where the camera of a room looks, in the world: the middle of its
    // outline unless its load hook moved it.
    static glm::vec2 RoomCameraPoint(const Room* room);

    // The factory's rooms point here while the state shows them.
    bool IsBusy() const override { return busy; }
    bool IsDeckShown() const override { return deckShown; }
    bool IsShelfOpen() const override { return shelfOpen; }
    bool IsInventoryItemUnderCursor() const override;
    bool IsRevisit() const override { return revisit; }
    SceneManager* GetScene() const override { return scene; }
    Room* GetRoom() const override { return currentRoom; }
    void SetCameraFrozen(bool frozen) override { cameraFrozen = frozen; }
    void AnchorCursor() override;
    std::string GetRoomName() const override;
    std::vector<UsableEntity*> GetUsables() const override;
    Inventory* GetInventory() const override { return inventory; }
    Deck* GetDeck() const override { return deck; }
    TapeCollection* GetTapeShelf() const override { return tapeShelf; }
    std::string GetFactoryLabel() const override;
    float GetExtraFocusSpread() const override { return extraFocusSpread; }
    void SetExtraFocusSpread(float spread) override { extraFocusSpread = spread; }
    FirstPersonHost* GetFirstPerson() const override;

    Factory* GetFactory() const { return factory; }
    FirstPersonState* GetFirstPersonState() const { return firstPerson; }
    GamepadCursor* GetCursor() const { return cursor; }
    Entity2D* GetOverlay() const { return overlayPicture; }
    SpotLight* GetDeckLight() const { return deckLight; }
    AudioLooper* GetRoomLoop() const { return roomLoop; }
    EvolveTexture* GetEvolveTexture() const override { return evolveTexture; }
    InWorldInstruction* GetMapHint() const { return mapHint; }
    InWorldInstruction* GetInventoryHint() const { return inventoryHint; }
    InWorldInstruction* GetCollectionHint() const { return collectionHint; }
    const glm::vec3& GetLookTarget() const { return lookTarget; }
    const glm::vec3& GetEyeGoal() const { return eyeGoal; }

    // Every sound and music request of the state goes here; tests put a
    // manager on a recording mixer in its place. Null: the game's.
    static AudioManager* audio;

    bool busy = false;        // a camera move or an arrival is under way
    bool cameraFrozen = false;  // a valve wheel is being turned
    bool deckShown = false;   // the deck is raised into view
    bool shelfOpen = false;   // the tape shelf is open
    bool revisit = false;     // the factory was entered from the revisit screen
    float doorMoveDuration = 1.0f;
    float extraFocusSpread = 0.0f;  // a dragged item widens the focus band
    float focusSpread = 20.0f;      // the current room's "DOF_spread", checked

    glm::vec3 deckOffset{5.0f, -35.0f, 0.0f};  // from the camera's eye
    glm::vec3 deckShownOffset{5.0f, -2.0f, 15.0f};
    glm::vec3 deckHiddenOffset{5.0f, -35.0f, 0.0f};
    float deckLightIntensity = 0.0f;
    bool warpActive = false;
    float warpElapsed = 0.0f;
    float warpDuration = 0.0f;
    Pickup* pendingGem = nullptr;  // handed over by a tape world as it ends

    // Set by the loader, or by the pause menu when no exterior state holds
    // the factory (a continued game): the destructor then deletes it.
    bool ownsFactory = false;

private:
    StateManager& Manager() const;
    static bool Finite3(const glm::vec3& v);
    static AudioManager& Audio();

    void ApplyPostProcessing();
    void LoadFactory();
    void HandleInput();
    void UpdateCamera();
    void UpdateWarp(float dt);
    void PlacePrompts();
    void StopRoomLoop();
    void DestroyRoomLoop();
    // Step 14 of an entry: keeps, replaces or silences the room's loop.
    void ChangeAmbience(const std::string& leftAmbient);
    void AttachDoors();
    void CreateDeckLight();
    void GivePrompts();
    void SaveLocation();
    // Takes the first-person state inserted for a passage back out of the
    // stack; this state is no longer an overlay.
    void DropFirstPerson();
    // Every pointer the factory's rooms, doors, locks and items hold to this
    // state, cleared.
    void DetachFactory();
    // Toggles the prompt in field after delay through the holder in slot,
    // cancelling what the slot held; a prompt gone by then is skipped.
    void SchedulePrompt(Callback*& slot, InWorldInstruction* RoomNavigationState::*field, float delay, bool remove);
    // Cancels and deletes the holder in slot.
    void Cancel(Callback*& slot);

    SceneManager* scene = nullptr;  // owned
    Entity2D* overlayPicture = nullptr;  // the scene's
    GamepadCursor* cursor = nullptr;     // the scene's
    std::string startRoomName;
    std::string factoryFile;
    Factory* factory = nullptr;
    Port* arrivalPort = nullptr;
    Room* currentRoom = nullptr;  // the factory's
    Deck* deck = nullptr;                 // a root of the scene
    TapeCollection* tapeShelf = nullptr;  // a root of the scene
    Inventory* inventory = nullptr;       // a root of the scene
    // Owned once out of the scene; one still in the scene dies with it.
    InWorldInstruction* collectionHint = nullptr;
    InWorldInstruction* inventoryHint = nullptr;
    InWorldInstruction* mapHint = nullptr;
    FirstPersonState* firstPerson = nullptr;  // inserted below; the stack's
    Door* passageDoor = nullptr;  // the factory's; the door passed through, until it is arrived
    glm::vec3 lookTarget{0.0f, 0.0f, 20.0f};
    glm::vec3 eyeGoal{0.0f, 0.0f, -5.0f};
    SpotLight* deckLight = nullptr;  // the scene's: registered again on every entry
    AudioLooper* roomLoop = nullptr;  // the audio manager's list; destroyed here
    EvolveTexture* evolveTexture = nullptr;  // owned

    // The nine pending steps; each is cancelled and deleted before it is
    // replaced, and all of them with the state.
    Callback* arrivalRelease = nullptr;
    Callback* doorPassing = nullptr;
    Callback* rollupClose = nullptr;
    Callback* inventoryHintOpen = nullptr;
    Callback* inventoryHintClose = nullptr;
    Callback* collectionHintOpen = nullptr;
    Callback* collectionHintClose = nullptr;
    Callback* mapHintOpen = nullptr;
    Callback* mapHintClose = nullptr;
    // Last: everything scheduled with it is cancelled before anything its
    // steps reach goes.
    TweenOwner tweenOwner;
};
