/*
 * Runs the view of one factory room at a time: it loads or takes over a factory, enters a room,
 * and drives the camera, prompts, deck, tape shelf and warp effect from Update. Update handles
 * input and sets camera goals before the scene's own update moves things, then places the deck by
 * the moved camera. The busy flag ties the parts together: while it is set, the view ignores input
 * and keeps the camera goals given by the focus methods. The factory may outlive this state, so
 * the destructor clears the pointers its rooms and their contents hold to it.
 */
#include "states/RoomNavigationState.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/SettingValue.h"
#include "app/SettingsIO.h"
#include "app/Tween.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "effects/FogVolume.h"
#include "puzzles/CogPeg.h"
#include "puzzles/CogArm.h"
#include "puzzles/CogSlide.h"
#include "puzzles/ValveWheel.h"
#include "items/Deck.h"
#include "items/GearPickup.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "items/Pickup.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "items/UsableEntity.h"
#include "nature/Vine.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/EvolveTexture.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/BetweenState.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "states/MapState.h"
#include "states/TapeWorldState.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/InWorldInstruction.h"
#include "world/Port.h"
#include "world/Room.h"

namespace ED = EnumDefinitions;

namespace {

// Tween curves and modes by number.
const int kSine = 1, kExpo = 5, kBack = 10;
const int kIn = 0, kOut = 1;

}  // namespace

const char* const RoomNavigationState::kDefaultFactory = "squareFactory";

// An override for the audio manager; while it is null, Audio uses the shared instance.
AudioManager* RoomNavigationState::audio = nullptr;

AudioManager& RoomNavigationState::Audio() { return audio ? *audio : *AudioManager::GetInstance(); }

// A state that no manager owns yet falls back to the application's manager.
StateManager& RoomNavigationState::Manager() const { return owner ? *owner : AppStateManager; }

RoomNavigationState::RoomNavigationState(Factory* factory, const std::string& factoryFile, Port* arrivalPort,
                                         const std::string& startRoomName)
    : startRoomName(startRoomName), factoryFile(factoryFile), factory(factory), arrivalPort(arrivalPort) {
    Log::Write("RoomNavigationState created.");
    name = "RoomNavigationState";
    scene = new SceneManager();
    scene->Init();
    scene->camera3D.position = glm::vec3(0.0f);
    scene->camera3D.lookTarget = glm::vec3(0.0f, 0.0f, 20.0f);
    ApplyPostProcessing();
    // Both offsets are measured from the camera and must be set before LoadFactory, which places
    // the new deck by the hidden one.
    deckShownOffset = glm::vec3(5.0f, -2.0f, 15.0f);
    deckHiddenOffset = glm::vec3(5.0f, -35.0f, 0.0f);
    deckOffset = deckHiddenOffset;
    LoadFactory();

    overlayPicture = new Entity2D();
    overlayPicture->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("overlay", true);
    overlayPicture->material.blendMode = 2;
    overlayPicture->SetPosition(0.0f, 0.0f);
    // The origin is the middle of a 1280 by 720 picture, and the scale stretches it over the
    // window: at 1920 by 1080 both factors are 1.5. Update repeats the scaling, so the picture
    // follows a resized window.
    overlayPicture->SetOrigin(640.0f, 360.0f);
    overlayPicture->scale = glm::vec2(WindowWidth / 1280.0f, WindowHeight / 720.0f);
    scene->AddEntity2D(overlayPicture);

    pausable = true;
    cursor = new GamepadCursor();
    cursor->Hide(0.0f, 0.0f);
    cursor->Show(0.0f, 0.5f);
    scene->AddEntity2D(cursor);
    Audio().FilterFadeOut(1.0f, 0.0f);
}

// The order matters: scheduled work is stopped first, then the factory lets go of this state, then
// the shared room and doors leave the scene, and only then is the scene deleted. Deleting the
// scene earlier would leave later steps working on a dead object.
RoomNavigationState::~RoomNavigationState() {
    InteractionOwner::Clear();
    // Nothing scheduled may run into what goes below.
    tweenOwner.CancelAll();
    // These tweens write straight into this object's members, so none may be left once it is gone.
    for (float* value : {&deckOffset.x, &deckOffset.y, &deckOffset.z}) Tween::RemoveTweensOf(value);
    DetachFactory();
    // The room and its doors are the factory's, not the scene's, to delete.
    if (currentRoom) {
        scene->RemoveEntity3D(currentRoom);
        for (Door* door : currentRoom->GetDoors())
            if (door) scene->RemoveEntity3D(door);
    }
    // A prompt still in the scene goes with it; one out of it is this
    // state's.
    for (InWorldInstruction** hint : {&collectionHint, &inventoryHint, &mapHint}) {
        if (*hint && std::find(scene->entities3D.begin(), scene->entities3D.end(), *hint) == scene->entities3D.end())
            delete *hint;
        *hint = nullptr;
    }
    // The deck light may be out of the scene's lists (no room was entered).
    if (deckLight && std::find(scene->spotLights.begin(), scene->spotLights.end(), deckLight) == scene->spotLights.end())
        delete deckLight;
    deckLight = nullptr;
    // The zoom value lives inside the scene, so its tweens have to go before the scene does.
    Tween::RemoveTweensOf(scene->camera3D.GetZoomPtr());
    delete scene;
    scene = nullptr;
    DestroyRoomLoop();
    for (Callback** slot : {&arrivalRelease, &doorPassing, &rollupClose, &inventoryHintOpen, &inventoryHintClose,
                            &collectionHintOpen, &collectionHintClose, &mapHintOpen, &mapHintClose})
        Cancel(*slot);
    // The scene may be using this texture for its displacement, so it is deleted after the scene.
    delete evolveTexture;
    evolveTexture = nullptr;
    // Only a factory made by LoadFactory is deleted; one passed to the constructor stays with its
    // owner.
    if (ownsFactory) delete factory;
    factory = nullptr;
}

// Clears back pointers throughout the factory's rooms. Each is compared with this state first, so
// that a pointer already moved to another view of the same factory is left alone. A new kind of
// room object that keeps a pointer to this state needs its own case here.
void RoomNavigationState::DetachFactory() {
    if (!factory) return;
    for (Room* room : factory->GetRooms()) {
        if (!room) continue;
        if (room->navigationState == this) room->navigationState = nullptr;
        for (Door* door : room->GetDoors())
            if (door && door->ownerState == this) door->ownerState = nullptr;
        for (UsableEntity* usable : room->GetLocks())
            if (usable && usable->navigationState == this) usable->navigationState = nullptr;
        for (Entity* child : room->children) {
            if (auto* gear = dynamic_cast<GearPickup*>(child))
                if (gear->owner == this) gear->owner = nullptr;
            if (auto* lens = dynamic_cast<LensPickup*>(child))
                if (lens->owner == this) lens->owner = nullptr;
            if (auto* wheel = dynamic_cast<ValveWheel*>(child))
                if (wheel->navigationState == this) wheel->navigationState = nullptr;
            // The gear a peg holds was handed this state when it went in.
            if (auto* peg = dynamic_cast<CogPeg*>(child)) {
                if (peg->navigationState == this) peg->navigationState = nullptr;
                if (auto* gear = dynamic_cast<GearPickup*>(peg->GetInsertedCog()))
                    if (gear->owner == this) gear->owner = nullptr;
            }
            if (auto* tape = dynamic_cast<Tape*>(child))
                if (tape->owner == this) tape->owner = nullptr;
            if (auto* vine = dynamic_cast<Vine*>(child))
                if (vine->host == this) vine->host = nullptr;
            if (auto* fog = dynamic_cast<FogVolume*>(child))
                if (fog->host == this) fog->host = nullptr;
            if (auto* arm = dynamic_cast<CogArm*>(child))
                if (arm->navigationState == this) arm->navigationState = nullptr;
            if (auto* slide = dynamic_cast<CogSlide*>(child))
                if (slide->navigationState == this) slide->navigationState = nullptr;
        }
    }
}

// Takes the slot by reference and empties it, so that no member is left pointing at a deleted
// callback.
void RoomNavigationState::Cancel(Callback*& slot) {
    tweenOwner.DeleteCallback(slot);
    slot = nullptr;
}

void RoomNavigationState::ApplyPostProcessing() {
    scene->dofOn = true;
    scene->SetDofFocusStart(20.0f);
    // Just a starting value: once there is a room, Update recomputes it every frame.
    scene->dofFocusEnd = 40.0f;
    scene->SetDofFocusFalloff(5.0f);
    scene->SetDofBlurAmount(2.0f);
    scene->SetDofThreshold(0.85f);
    scene->SetDofGain(10.0f);
    scene->SetDofBias(0.75f);
    scene->chromaOn = true;
    scene->chromaMagnitude = 2.0f;
    scene->colorBalanceOn = true;
    scene->noiseOn = true;
    scene->SetNoiseAlpha(0.01f);
    scene->scanlinesOn = false;
    scene->displaceOn = false;
    scene->SetFogDensity(0.0f);
    // Made once and kept if this method runs again. The lower limit of 1 avoids asking for a
    // texture of zero size when the window has none.
    if (!evolveTexture) {
        evolveTexture = new EvolveTexture(scene);
        evolveTexture->Create(std::max(WindowWidth, 1), std::max(WindowHeight, 1), true, false);
    }
}

// Looks for an exact name first and falls back to the first room that is not null. An empty name
// takes the fallback without a log line, as nothing was asked for; null comes back only if there
// is no usable room.
Room* RoomNavigationState::FindStartRoom(const std::vector<Room*>& rooms, const std::string& wanted) {
    if (rooms.empty()) return nullptr;
    for (Room* candidate : rooms)
        if (candidate && candidate->GetName() == wanted) return candidate;
    if (!wanted.empty())
        Log::Write("The room \"" + LogValue(wanted) + "\" is no room of the factory; its first room is shown.");
    for (Room* candidate : rooms)
        if (candidate) return candidate;
    return nullptr;
}

void RoomNavigationState::LoadFactory() {
    if (!factory) {
        if (factoryFile.empty()) {
            // The setting holds a bare name: without one, the path becomes
            // res/json/factories/squareFactory.json.
            const std::string setting = GetSettingString("START_FACTORY");
            factoryFile = "res/json/factories/" + (setting.empty() ? std::string(kDefaultFactory) : setting) + ".json";
        }
        // The loader refuses what is not a plain file of the factories'
        // folder and logs it; the view then shows no room.
        factory = Factory::Load(factoryFile, false);
        ownsFactory = true;
        if (!factory) {
            // An empty factory stands in for one that failed to load, so the code below can use
            // the pointer without checking it and simply finds no rooms.
            factory = new Factory();
            Log::Write("The factory \"" + LogValue(factoryFile) + "\" could not be loaded; no room is shown.");
        }
    }
    factory->SetNavigationState(this);
    // The inventory, like the shelf and the deck further down, is made only if absent and added
    // only if it is in no scene, so none of them is added twice.
    if (!inventory) inventory = new Inventory(this, false);
    if (!inventory->scene) scene->AddEntity3D(inventory);
    const std::vector<Room*> rooms = factory->GetRooms();

    if (arrivalPort) {
        // Holds back input and camera lean during the arrival. This method clears the flag itself
        // only when there is no room or no door; after an arrival through a door it leaves it
        // alone.
        busy = true;
        // The port names its room by position in the factory's list but its door by id, so the
        // room needs a range check and the door a search.
        const int index = arrivalPort->destinationRoom;
        Room* room = index >= 0 && index < static_cast<int>(rooms.size()) ? rooms[index] : nullptr;
        if (!room) {
            Log::Write("The arrival port leads to no room of the factory; no room is shown.");
            busy = false;
        } else {
            Door* arrival = nullptr;
            for (Door* door : room->GetDoors())
                if (door && door->id == arrivalPort->destinationDoor) {
                    arrival = door;
                    break;
                }
            if (!arrival) {
                const std::vector<Door*> doors = room->GetDoors();
                arrival = doors.empty() ? nullptr : doors.front();
                Log::Write("The arrival port's room \"" + LogValue(room->GetName()) + "\" has no door " +
                           std::to_string(arrivalPort->destinationDoor) +
                           (arrival ? "; it is entered by its first door." : "; it is entered without a door."));
            }
            EnterRoom(room, arrival);
            if (arrival) arrival->MarkVisited();
            else busy = false;
        }
    } else {
        // A room name given to the constructor wins over the setting.
        if (startRoomName.empty()) startRoomName = GetSettingString("START_ROOM");
        Room* start = FindStartRoom(rooms, startRoomName);
        if (!start) {
            Log::Write("The factory \"" + LogValue(factory->file) + "\" has no rooms; no room is shown.");
        } else {
            const std::vector<Door*> doors = start->GetDoors();
            if (doors.empty() || !doors.front())
                Log::Write("The room \"" + LogValue(start->GetName()) + "\" has no doors; it is entered without one.");
            EnterRoom(start, doors.empty() ? nullptr : doors.front());
        }
    }

    // The shelf is set up with the factory's label, so this has to wait until a factory is in
    // place.
    if (!tapeShelf) {
        tapeShelf = new TapeCollection();
        tapeShelf->Setup(this, factory->GetLabel());
    }
    if (!tapeShelf->scene) scene->AddEntity3D(tapeShelf);
    if (!deck) {
        deck = new Deck();
        deck->BuildModel(this);
        deck->position = scene->camera3D.position + deckHiddenOffset;
        deckOffset = deckHiddenOffset;
        deck->SetVisible(false);
    }
    if (!deck->scene) scene->AddEntity3D(deck);
}

void RoomNavigationState::Update(float dt) {
    // A negative or non-finite step counts as no time. A single NaN would otherwise stay for good
    // in running sums such as the scanline offset and the warp time.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (!active) {
        StopRoomLoop();
        return;
    }
    if (roomLoop && !roomLoop->playing) roomLoop->Play();
    // A valve wheel turned last frame keeps the pad cursor at its anchor.
    if (cursor) cursor->anchored = ValveTurning;
    // These are claims for one frame and are dropped before anything is updated, so they have to
    // be made again each time. The cursor line above must read ValveTurning before it is reset
    // here.
    InteractionOwner::Clear();
    ValveTurning = false;
    CursorHint = 0;
    if (deckShown && cursor) cursor->Hide(0.0f, 0.5f);
    State::Update(dt);
    // The pause menu may have been pushed: this state still finishes its
    // frame, inactive from the next one on.
    if (overlayPicture) overlayPicture->scale = glm::vec2(WindowWidth / 1280.0f, WindowHeight / 720.0f);
    if (currentRoom && !busy) Audio().SetMusicState(currentRoom->music, false, 0.0f, 1.0f, 0.0f);
    // The far end of the focus range is kept relative to its start: a start of 20 with spreads of
    // 15 and 5 would end at 40.
    if (currentRoom) scene->dofFocusEnd = focusSpread + scene->dofFocusStart + extraFocusSpread;
    HandleInput();
    UpdateCamera();
    // The texture evolves only while the scene is using it for displacement; at other times it is
    // cleared, so that old content does not carry over to the next use.
    if (evolveTexture) {
        if (scene->displacementTexture == &evolveTexture->colorTexture)
            evolveTexture->Evolve(dt);
        else
            evolveTexture->Clear();
    }
    scene->scanlineOffset += 3.0f * dt;
    const glm::vec3 eye = scene->camera3D.position;
    if (deckLight) {
        deckLight->intensity = deckLightIntensity;
        deckLight->position = eye + glm::vec3(0.0f, 10.0f, 0.0f);
    }
    PlacePrompts();
    if (warpActive) UpdateWarp(dt);
    if (deck) deck->SetVisible(deckShown);
    scene->Update(dt);
    // The scene's update moves the camera on toward its goal: placed from
    // where the camera stood before it, the deck would trail the view by a
    // frame while the view moves.
    if (deck) deck->position = scene->camera3D.position + deckOffset;
    if (!busy && cursor) {
        bool doorHovered = false;
        if (currentRoom)
            for (Door* door : currentRoom->GetDoors()) doorHovered = doorHovered || (door && door->hovered);
        const glm::vec2 stick = InputState::GetInstance()->GetLeftStick();
        // The cursor stays as it is only when a door is hovered and the left stick is being
        // pushed; in the other cases it is shown again.
        if (!doorHovered || (stick.x == 0.0f && stick.y == 0.0f)) cursor->Show(0.0f, 0.0f);
    }
    if (inventory) {
        const float drop = deckShown || shelfOpen ? -15.0f : -7.0f;
        // Closes a tenth of the remaining gap per frame: when the deck or shelf opens, the row
        // goes from -7 to -7.8, then -8.52, and on towards -15.
        inventory->rowDrop += 0.1f * (drop - inventory->rowDrop);
        inventory->rowDistance = 15.0f;
    }
    if (cursor && currentRoom) {
        cursor->forcedHidden = shelfOpen;
        // The cursor's horizontal reach grows with the room: one 120 wide gives 1.2. A zero,
        // negative or non-finite width falls back to 0.85.
        const float width = (currentRoom->maxX - currentRoom->minX) / 100.0f;
        cursor->range = glm::vec2(std::isfinite(width) && width > 0.0f ? width : 0.85f, 0.85f);
    }
}

// Gives the pointer's distance from the window centre in units of a 1280 by 720 screen, so the
// lean is the same at any window size. With the mouse at x 1440 in a window 1920 wide, the result
// is 320, or 16 while the deck or shelf is open. Input modes other than 0 use the stick's offset,
// and a window without size gives no lean.
glm::vec2 RoomNavigationState::LeanOffset(int inputMode, const glm::vec2& mouse, int windowWidth, int windowHeight,
                                          const glm::vec2& stickOffset, bool deckOrShelf) {
    const float k = deckOrShelf ? 0.05f : 1.0f;
    if (inputMode != 0) return stickOffset * k;
    if (windowWidth <= 0 || windowHeight <= 0) return glm::vec2(0.0f);
    return glm::vec2((mouse.x - windowWidth / 2.0f) * k * 1280.0f / windowWidth,
                     (mouse.y - windowHeight / 2.0f) * k * 720.0f / windowHeight);
}

// The look target stays on the room's point and only the eye shifts, so the view turns slightly
// around the room. A horizontal offset of 320 moves the eye 8 units.
RoomNavigationState::CameraGoal RoomNavigationState::LeanGoal(const glm::vec2& cameraPoint, const glm::vec2& offset) {
    CameraGoal goal;
    goal.look = glm::vec3(cameraPoint, 20.0f);
    goal.eye = glm::vec3(goal.look.x + offset.x * 0.025f, goal.look.y + offset.y * 0.025f, -5.0f);
    return goal;
}

// Aims 4.655 above the door's position, except for the sewer kind, which is viewed at its own
// height.
RoomNavigationState::CameraGoal RoomNavigationState::DoorFocus(const glm::vec3& doorPosition, ED::HingeType hinge) {
    const float y = doorPosition.y + (hinge == ED::SEWER ? 0.0f : 4.655f);
    return {glm::vec3(doorPosition.x, y, 0.0f), glm::vec3(doorPosition.x, y, 20.0f)};
}

// Finds a point 7.5 units from the entity in the direction given by its rotation. At a rotation of
// 0 the point is 7.5 above the entity in y; after a quarter turn it is 7.5 further along x.
RoomNavigationState::CameraGoal RoomNavigationState::BehindFocus(const glm::vec3& position, float zRotation) {
    const float a = -zRotation - 1.5707964f;
    const glm::vec2 p(position.x - 7.5f * std::cos(a), position.y - 7.5f * std::sin(a));
    return {glm::vec3(p, 0.0f), glm::vec3(p, 20.0f)};
}

glm::vec2 RoomNavigationState::RoomCameraPoint(const Room* room) {
    if (!room) return glm::vec2(0.0f);
    // The outline is stored as drawn negated: its middle, which the view
    // offset holds, is where the room stands in the world.
    const glm::vec2 point(room->viewOffset.x, room->viewOffset.y);
    return std::isfinite(point.x) && std::isfinite(point.y) ? point : glm::vec2(0.0f);
}

// Only sets goals; the scene's update moves the camera towards them. While busy, the goals from
// the focus methods stay in force, and while frozen, nothing is passed on.
void RoomNavigationState::UpdateCamera() {
    if (cameraFrozen) return;
    InputState* input = InputState::GetInstance();
    const glm::vec2 offset = LeanOffset(input->inputMode, input->mousePosition, WindowWidth, WindowHeight,
                                        cursor ? cursor->aimOffset : glm::vec2(0.0f), deckShown || shelfOpen);
    if (!busy) {
        const CameraGoal goal = LeanGoal(RoomCameraPoint(currentRoom), offset);
        lookTarget = goal.look;
        eyeGoal = goal.eye;
    }
    // The focus methods give an eye depth of 0, so the common depth is enforced here for them as
    // well.
    eyeGoal.z = -5.0f;
    scene->camera3D.targetPosition = eyeGoal;
    scene->camera3D.targetLookTarget = lookTarget;
}

void RoomNavigationState::FocusCameraOn(Door* door) {
    if (inventoryHint) {
        // The prompt is dealt with right here, so its scheduled close is dropped first and cannot
        // act on it a second time.
        Cancel(inventoryHintClose);
        inventoryHint->Toggle(true, false);
    }
    busy = true;
    // Even without a door the view stays busy, and the camera keeps its previous goals until
    // ClearCameraFocus.
    if (!door) return;
    glm::vec3 at = door->position;
    // A door's position is relative to its parent, so the parent's is added: a door at x 10 in a
    // room at x 100 is viewed at x 110. The parent's rotation is not taken into account.
    if (auto* parent = dynamic_cast<Entity3D*>(door->parent)) at += parent->position;
    if (!Finite3(at)) at = glm::vec3(0.0f);
    const CameraGoal goal = DoorFocus(at, door->hingeType);
    eyeGoal = goal.eye;
    lookTarget = goal.look;
}

void RoomNavigationState::FocusCameraBehind(Entity3D* entity) {
    busy = true;
    if (!entity) return;
    const CameraGoal goal = BehindFocus(entity->position, entity->rotation.z);
    // A broken position leaves the old goals standing, so no NaN reaches the camera.
    if (!Finite3(goal.eye)) return;
    eyeGoal = goal.eye;
    lookTarget = goal.look;
}

// With the flag down, the next UpdateCamera returns to the room's lean goal and input is accepted
// again.
void RoomNavigationState::ClearCameraFocus() { busy = false; }

// Moves the deck, not the camera: the tween changes deckOffset, which Update adds to the camera's
// position each frame.
void RoomNavigationState::TweenCamera() {
    deckShown = true;
    deckLightIntensity = 2.0f;
    Tween::To({{&deckOffset.x, deckShownOffset.x}, {&deckOffset.y, deckShownOffset.y}, {&deckOffset.z, deckShownOffset.z}},
              kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.5f, &tweenOwner);
}

void RoomNavigationState::RestoreCamera(bool instant) {
    deckShown = false;
    deckLightIntensity = 0.0f;
    // A tween still bringing the deck in would write to the same three values, so it is removed
    // before they are set or tweened back.
    for (float* value : {&deckOffset.x, &deckOffset.y, &deckOffset.z}) Tween::RemoveTweensOf(value);
    if (instant) {
        deckOffset = deckHiddenOffset;
        return;
    }
    Tween::To({{&deckOffset.x, deckHiddenOffset.x}, {&deckOffset.y, deckHiddenOffset.y}, {&deckOffset.z, deckHiddenOffset.z}},
              kBack, kIn, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
}

void RoomNavigationState::HandleInput() {
    if (busy || deckShown) return;
    if (IsInteractionActive(Interaction::MAP_OPEN) && currentRoom) {
        if (mapHint && (mapHint->GetState() == ED::INSTRUCTION_OPENING || mapHint->GetState() == ED::INSTRUCTION_OPENED)) {
            Cancel(mapHintClose);
            mapHint->Toggle(true, true);
            // A step of zero time runs the prompt once in its new state before the map is pushed
            // on top.
            mapHint->Update(0.0f);
        }
        Manager().PushState(new MapState(factory->GetLabel(), currentRoom->GetName()));
    }
    // The two actions are tested as alternatives, so an input bound to both cannot close the shelf
    // and open it again in the same frame.
    if (IsInteractionActive(Interaction::TAPECOLLECTION_TOGGLE))
        ToggleInventory();
    else if (shelfOpen && IsInteractionActive(Interaction::TAPECOLLECTION_CLOSE))
        ToggleInventory();
}

// Checks the saved state of 16 tapes; zero or more counts as owned, a negative value does not.
bool RoomNavigationState::AnyTapeOwned() {
    GameIO* io = GameIO::GetInstance();
    for (int i = 0; i < 16; ++i)
        if (io->GetInt(GameIO::KeyName(i) + "_STATE") >= 0) return true;
    return false;
}

void RoomNavigationState::CloseTapeShelf() {
    if (!tapeShelf) return;
    tapeShelf->selectable = true;
    // The view's own flags are reset before the shelf is asked anything, so the view leaves shelf
    // mode even if the shelf is locked or already closing.
    shelfOpen = false;
    deckLightIntensity = 0.0f;
    const auto state = tapeShelf->state;
    if (tapeShelf->locked || state == ED::COLLECTION_CLOSING || state == ED::COLLECTION_CLOSED) return;
    tapeShelf->busy = false;
    tapeShelf->SetState(ED::COLLECTION_CLOSING);
}

void RoomNavigationState::ToggleInventory() {
    if (!tapeShelf) return;
    if (shelfOpen) {
        CloseTapeShelf();
        return;
    }
    // Opening is refused when the shelf is empty or no tape is owned; closing, handled above, has
    // no such condition.
    if (tapeShelf->tapes.empty() || !AnyTapeOwned()) return;
    shelfOpen = true;
    deckLightIntensity = 2.0f;
    const auto state = tapeShelf->state;
    if (tapeShelf->locked || state == ED::COLLECTION_OPENING || state == ED::COLLECTION_OPEN) return;
    tapeShelf->busy = false;
    tapeShelf->SetState(ED::COLLECTION_OPENING);
}

// Sets just the view's side of an open shelf; unlike ToggleInventory it does not touch the state
// of the shelf itself.
void RoomNavigationState::OpenShelfForEject() {
    shelfOpen = true;
    deckLightIntensity = 2.0f;
}

void RoomNavigationState::PlacePrompts() {
    const float x = scene->camera3D.lookTarget.x;
    const float y = RoomCameraPoint(currentRoom).y;
    auto open = [](InWorldInstruction* hint) { return hint && hint->GetState() != ED::INSTRUCTION_CLOSED; };
    // Two open prompts share the space: around an x of 10, the collection prompt goes to 6 and the
    // inventory prompt to 14. One that is open alone is centred.
    if (open(collectionHint)) collectionHint->SetPosition(open(inventoryHint) ? x - 4.0f : x, y - 7.0f, 20.0f);
    if (open(inventoryHint)) inventoryHint->SetPosition(open(collectionHint) ? x + 4.0f : x, y - 9.0f, 20.0f);
    if (open(mapHint)) mapHint->SetPosition(x, y - 9.0f, 20.0f);
    for (InWorldInstruction** hint : {&collectionHint, &inventoryHint, &mapHint}) {
        if (!*hint || open(*hint) || (*hint)->scene) continue;
        auto it = std::find(scene->entities3D.begin(), scene->entities3D.end(), *hint);
        // A closed prompt without a scene may still be in the scene's list; it has to come out
        // before it is deleted, or the list would keep a dead pointer.
        if (it != scene->entities3D.end()) scene->RemoveEntity3D(*hint);
        delete *hint;
        *hint = nullptr;
    }
}

void RoomNavigationState::UpdateWarp(float dt) {
    warpElapsed += dt;
    // A duration of zero or less counts as complete at once. The value is not capped, so the
    // effect keeps growing after the duration has passed.
    const float t = warpDuration > 0.0f ? warpElapsed / warpDuration : 1.0f;
    scene->displaceOn = true;
    // Scales a 32-bit random number to the range 0 to 2; subtracting 1 below gives a jitter of
    // about -1 to 1. Halfway through the warp, the displacement reaches up to 32 either way and
    // the chroma magnitude is 4.75.
    const float r1 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    const float r2 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    const float r3 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    scene->displacementMagnitude = glm::vec2((r2 - 1.0f) * 64.0f * t, (r1 - 1.0f) * 64.0f * t);
    scene->displacementOffset = glm::vec2((r3 - 1.0f) * t, 0.0f);
    scene->displacementScale = glm::vec2(10.0f * t, 1.0f);
    scene->chromaMagnitude = 15.0f * t * t + 1.0f;
}

// Calling this during a warp starts it again from zero with the new duration.
void RoomNavigationState::StartTapeWarp(float duration) {
    warpActive = true;
    warpElapsed = 0.0f;
    warpDuration = duration;
}

void RoomNavigationState::Draw() {
    scene->clearColor = Color(16.0f / 255.0f, 16.0f / 255.0f, 16.0f / 255.0f, 1.0f);
    scene->Render(false, !overlay);
}

void RoomNavigationState::Exit(bool keep) {
    State::Exit(keep);
    DestroyRoomLoop();
}

// Exit has already released the loop; this second call catches one started in between and does
// nothing if there is none.
void RoomNavigationState::OnExitDone(bool keep) {
    State::OnExitDone(keep);
    DestroyRoomLoop();
}

// Pausing stops the loop but keeps it, so that it can play again on return. DestroyRoomLoop is the
// step that hands it back to the audio manager.
void RoomNavigationState::SetActive(bool value) {
    State::SetActive(value);
    if (!value)
        StopRoomLoop();
    else if (roomLoop && !roomLoop->playing)
        roomLoop->Play();
}

void RoomNavigationState::StopRoomLoop() {
    if (roomLoop && roomLoop->playing) roomLoop->Stop();
}

void RoomNavigationState::DestroyRoomLoop() {
    if (!roomLoop) return;
    Audio().ReleaseLooper(roomLoop);
    roomLoop = nullptr;
}

void RoomNavigationState::AnchorCursor() {
    // Does nothing while the cursor is already anchored, so repeated calls keep the first anchor
    // point.
    if (cursor && !cursor->anchored) cursor->AnchorWhereItStands(InputState::GetInstance()->GetLeftStick());
}

bool RoomNavigationState::IsInventoryItemUnderCursor() const { return inventory && inventory->hovering; }

std::string RoomNavigationState::GetRoomName() const { return currentRoom ? currentRoom->GetName() : std::string(); }

std::vector<UsableEntity*> RoomNavigationState::GetUsables() const {
    return currentRoom ? currentRoom->GetLocks() : std::vector<UsableEntity*>();
}

std::string RoomNavigationState::GetFactoryLabel() const { return factory ? factory->GetLabel() : std::string(); }

FirstPersonHost* RoomNavigationState::GetFirstPerson() const { return firstPerson; }

// The hub is pushed on top, so this view stays on the stack beneath it.
void RoomNavigationState::OpenHub(unsigned hubIndex) { Manager().PushState(new BetweenState(hubIndex, "", true)); }
