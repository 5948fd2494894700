#include "states/RoomNavigationState.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "app/SettingsIO.h"
#include "ui/StateManager.h"
#include "app/Tween.h"
#include "scene/InteractionOwner.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "items/GearPickup.h"
#include "app/Random.h"
#include "items/Deck.h"
#include "items/GemPickup.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "states/MapState.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "items/UsableEntity.h"
#include "scene/SpotLight.h"
#include "states/BetweenState.h"
#include "ui/GamepadCursor.h"
#include "world/InWorldInstruction.h"
#include "states/TapeWorldState.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/Port.h"
#include "world/Room.h"

RoomNavigationState::RoomNavigationState(Factory* factory, const std::string& factoryFile, Port* port,
                                         const std::string& startRoom)
    : PlaceholderState("RoomNavigationState", 0.14f, 0.10f, 0.10f),
      factory(factory), factoryFile(factoryFile), port(port), startRoom(startRoom),
      scene(std::make_unique<SceneManager>()) {
    pausable = true;
    scene->Init();
    LoadFactory();
    cursor = new GamepadCursor();
    cursor->Hide(0.0f, 0.0f);
    cursor->Show(0.0f, 0.5f);
    scene->AddEntity2D(cursor);
    BuildTapeMachines();
}

void RoomNavigationState::BuildTapeMachines() {
    if (!tapeShelf) {
        tapeShelf = new TapeCollection();
        tapeShelf->Setup(this, GetFactoryLabel());
        scene->AddEntity3D(tapeShelf);
    }
    if (!deck) {
        deck = new Deck();
        deck->BuildModel(this);
        deckOffset = deckHiddenOffset;
        deck->position = scene->camera3D.position + deckOffset;
        deck->SetVisible(false);
        scene->AddEntity3D(deck);
    }
    if (!deckLight) {
        deckLight = new SpotLight(-1);
        deckLight->Set(0.0f, 32.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f, 10.0f, 0.0f),
                       glm::vec3(0.0f, -1.0f, 0.5f), 0.75f, 0.76f);
        scene->AddSpotLight(deckLight);
    }
}

RoomNavigationState::~RoomNavigationState() {
    // The factory and its rooms may outlive this state: nothing of them may
    // point back here once it is gone.
    std::vector<Room*> rooms = factory ? factory->GetRooms() : std::vector<Room*>();
    for (Room* known : rooms) {
        if (!known) continue;
        if (known->navigationState == this) known->navigationState = nullptr;
        for (Door* door : known->GetDoors())
            if (door && door->ownerState == this) door->ownerState = nullptr;
        for (Entity* child : known->children) {
            if (auto* gear = dynamic_cast<GearPickup*>(child))
                if (gear->owner == this) gear->owner = nullptr;
            if (auto* lens = dynamic_cast<LensPickup*>(child))
                if (lens->owner == this) lens->owner = nullptr;
            if (auto* tape = dynamic_cast<Tape*>(child))
                if (tape->owner == this) tape->owner = nullptr;
        }
        for (UsableEntity* usable : known->GetLocks())
            if (usable && usable->navigationState == this) usable->navigationState = nullptr;
    }
    // The room is the factory's, not the scene's, to delete.
    if (room) scene->RemoveEntity3D(room);
    tweenOwner.CancelAll();
    // A prompt still in the scene goes with it.
    if (mapHint && std::find(scene->entities3D.begin(), scene->entities3D.end(), mapHint) == scene->entities3D.end())
        delete mapHint;
    mapHint = nullptr;
    if (ownsFactory) delete factory;
    if (InteractionOwner::holder) InteractionOwner::Clear();
}

void RoomNavigationState::LoadFactory() {
    if (!factory) {
        if (factoryFile.empty()) {
            const std::string setting = GetSettingString("START_FACTORY");
            factoryFile = "res/json/factories/" + (setting.empty() ? std::string("squareFactory") : setting) + ".json";
        }
        // The loader takes only plain names of the factories' folder.
        factory = Factory::Load(factoryFile, false);
        ownsFactory = true;
    }
    factory->SetNavigationState(this);
    inventory = new Inventory(this, false);
    scene->AddEntity3D(inventory);
    const std::vector<Room*> rooms = factory->GetRooms();

    if (port) {
        busy = true;
        const int index = port->destinationRoom;
        if (index < 0 || index >= static_cast<int>(rooms.size()) || !rooms[index]) {
            Log::Write("The arrival port leads to no room of the factory; no room is shown.");
            return;
        }
        for (Door* door : rooms[index]->GetDoors())
            if (door && door->id == port->destinationDoor) {
                EnterRoom(rooms[index], door);
                door->MarkVisited();
                return;
            }
        Log::Write("The arrival port's room has no door " + std::to_string(port->destinationDoor) +
                   "; no room is shown.");
        return;
    }

    if (startRoom.empty()) startRoom = GetSettingString("START_ROOM");
    Room* start = FindStartRoom(rooms, startRoom);
    if (!start) {
        Log::Write("The factory has no rooms; no room is shown.");
        return;
    }
    const std::vector<Door*> doors = start->GetDoors();
    EnterRoom(start, doors.empty() ? nullptr : doors.front());
}

Room* RoomNavigationState::FindStartRoom(const std::vector<Room*>& rooms, const std::string& wanted) {
    if (rooms.empty()) return nullptr;
    for (Room* candidate : rooms)
        if (candidate && candidate->GetName() == wanted) return candidate;
    if (!wanted.empty())
        Log::Write("The room \"" + LogValue(wanted) + "\" is no room of the factory; its first room is shown.");
    return rooms.front();
}

void RoomNavigationState::Update(float dt) {
    PlaceholderState::Update(dt);
    InteractionOwner::Clear();
    CursorHint = 0;
    HandleTapeInput();
    UpdateDeckView(dt);
    scene->Update(dt);
    if (room) scene->dofFocusEnd = scene->dofFocusStart + room->dofSpread + extraFocusSpread;
    // Not while a tape is being played or the shelf is open: their timelines own the view.
    if (!busy && !deckShown && !shelfOpen && room && factory && owner && IsInteractionActive(Interaction::MAP_OPEN))
        owner->PushState(new MapState(factory->GetLabel(), room->GetName()));
    UpdateMapPrompt();
}

bool RoomNavigationState::IsInventoryItemUnderCursor() const {
    return inventoryItemUnderCursor || (inventory && inventory->hovering);
}

std::string RoomNavigationState::GetRoomName() const { return room ? room->GetName() : std::string(); }

std::vector<UsableEntity*> RoomNavigationState::GetUsables() const {
    return room ? room->GetLocks() : std::vector<UsableEntity*>();
}

std::string RoomNavigationState::GetFactoryLabel() const { return factory ? factory->GetLabel() : std::string(); }

void RoomNavigationState::OpenHub(unsigned hubIndex) {
    StateManager& manager = owner ? *owner : AppStateManager;
    manager.PushState(new BetweenState(hubIndex, "", true));
}

void RoomNavigationState::OnReturnFromTapeWorld(Pickup* gem) {
    warpActive = false;
    warpElapsed = 0.0f;
    scene->displaceOn = false;
    scene->chromaMagnitude = 1.0f;
    if (deck) deck->Eject();
    if (!gem) return;
    if (gem->scene) gem->scene->RemoveEntity3D(gem);
    gem->invertColor = false;
    gem->scene = nullptr;
    gem->collected = false;
    // The tape world is closing: nothing of it may be reached through the gem.
    gem->ownerState = nullptr;
    if (!inventory) {
        Log::Write("A gem came back from a tape world to a room state without an inventory; it is let go.");
        delete gem;
        return;
    }
    inventory->AddItem(0.5f, gem);
}

void RoomNavigationState::Draw() {
    scene->clearColor = Color(0.0627451f, 0.0627451f, 0.0627451f, 1.0f);
    scene->Render(false, true);
}

void RoomNavigationState::FocusCameraOn(Door* door) {
    busy = true;
    if (!door) return;
    // The door stands in its room, which stands in the scene: the camera
    // aims at where it is drawn, from the open side of the room.
    if (door->parent) door->parent->UpdateMatrix();
    door->UpdateMatrix();
    glm::vec3 target(door->modelMatrix[3]);
    if (door->hingeType != EnumDefinitions::SEWER) target.y += 4.655f;
    scene->camera3D.targetLookTarget = target;
    scene->camera3D.targetPosition = target - glm::vec3(0.0f, 0.0f, 20.0f);
}

void RoomNavigationState::OnDoorOpened(Door* door) {
    if (!door) return;
    // The holder lives with the door, so the zoom's end cannot reach a door
    // that is gone.
    Callback* done = door->tweenOwner.MakeCallback([door] { door->ClearPassing(); });
    Tween::DelayedCall(Tweener::GetInstance(), 1.0f, done, &door->tweenOwner);
}

void RoomNavigationState::EnterRoom(Room* next, Door* arrival) {
    if (!next) return;
    InteractionOwner::Clear();
    if (room) {
        room->SaveState();
        scene->RemoveEntity3D(room);
    }
    room = next;
    room->navigationState = this;
    if (!inventory) {
        inventory = new Inventory(this, false);
        scene->AddEntity3D(inventory);
    }
    // First: the row of items is drawn over the room.
    scene->AddEntity3D(room, 0);
    if (!room->geometry) room->BuildGeometry();
    room->LoadState();
    for (Door* door : room->GetDoors()) {
        if (!door) continue;
        door->ownerState = this;
        door->ClearHighlight();
    }
    for (UsableEntity* usable : room->GetLocks())
        if (usable) usable->navigationState = this;
    for (Entity* child : room->children) {
        if (auto* gear = dynamic_cast<GearPickup*>(child)) gear->owner = this;
        if (auto* lens = dynamic_cast<LensPickup*>(child)) lens->owner = this;
    }
    room->OnLoad();
    GiveMapPrompt();
    SaveLocation();
    busy = false;
    if (!arrival) return;
    if (arrival->state != EnumDefinitions::DOOR_OPEN) {
        arrival->state = EnumDefinitions::DOOR_OPEN;
        arrival->openness = 0.0f;
        if (!arrival->enterScriptName.empty()) arrival->RunEnterEvent();
    }
    arrival->MarkVisited();
    FocusCameraOn(arrival);
    busy = false;
}

void RoomNavigationState::EnterFirstPerson() {
    if (!firstPerson) firstPerson = std::make_unique<FirstPersonState>();
    overlay = true;
}

void RoomNavigationState::ReturnToFirstPerson() {
    InteractionOwner::Clear();
    if (!firstPerson || !owner) return;
    // The change deletes this state; nothing of it is touched afterwards.
    owner->ChangeState(firstPerson.release());
}

FirstPersonHost* RoomNavigationState::GetFirstPerson() const { return firstPerson.get(); }

void RoomNavigationState::LeaveForExterior(int arrivalPort, const std::string& section) {
    StateManager& manager = owner ? *owner : AppStateManager;
    const std::vector<State*>& states = manager.GetStates();
    if (states.size() > 1 && states[states.size() - 2]->GetName() == "FACTORY_STATE") {
        auto* exterior = static_cast<FactoryState*>(states[states.size() - 2]);
        exterior->arrivalIndex = arrivalPort;
        exterior->StartOutro(0);
        manager.PopState();
        return;
    }
    manager.ChangeState(new FactoryState(arrivalPort, section, 0));
}

void RoomNavigationState::SaveLocation() {
    std::vector<SettingValue> values;
    values.emplace_back(room->GetName() + "_VISITED", "bool");
    values.back().boolValue = true;
    for (const auto& [key, text] : {std::make_pair("lastState", std::string("RoomNavigationState")),
                                    std::make_pair("lastStateID", room->GetName()),
                                    std::make_pair("lastStateSection", factory ? factory->GetSection() : std::string())}) {
        values.emplace_back(key, "string");
        values.back().stringValue = text;
    }
    GameIO::GetInstance()->ApplyValues(values);
}

void RoomNavigationState::GiveMapPrompt() {
    if (room->GetName() != "room_factory0_b0" || mapHint || GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_MAP"))
        return;
    mapHint = new InWorldInstruction(7);
    scene->AddEntity3D(mapHint);
    // Opens a second after the arrival and closes for good 11 seconds later.
    tweenOwner.DeleteCallback(mapHintOpen);
    mapHintOpen = tweenOwner.MakeCallback([this] {
        if (mapHint) mapHint->Toggle(false, false);
    });
    Tween::DelayedCall(Tweener::GetInstance(), 1.0f, mapHintOpen, &tweenOwner);
    tweenOwner.DeleteCallback(mapHintClose);
    mapHintClose = tweenOwner.MakeCallback([this] {
        if (mapHint) mapHint->Toggle(true, false);
    });
    Tween::DelayedCall(Tweener::GetInstance(), 12.0f, mapHintClose, &tweenOwner);
    GameIO::GetInstance()->SetBool("INSTRUCTIONGIVEN_MAP", true, true);
}

void RoomNavigationState::UpdateMapPrompt() {
    if (!mapHint) return;
    if (mapHint->GetState() != EnumDefinitions::INSTRUCTION_CLOSED) {
        const glm::vec3& look = scene->camera3D.lookTarget;
        mapHint->SetPosition(look.x, look.y - 9.0f, look.z);
        return;
    }
    if (std::find(scene->entities3D.begin(), scene->entities3D.end(), mapHint) != scene->entities3D.end()) return;
    delete mapHint;
    mapHint = nullptr;
}

void RoomNavigationState::HandleTapeInput() {
    if (busy || deckShown) return;
    if (IsInteractionActive(Interaction::TAPECOLLECTION_TOGGLE))
        ToggleInventory();
    else if (shelfOpen && IsInteractionActive(Interaction::TAPECOLLECTION_CLOSE))
        ToggleInventory();
}

void RoomNavigationState::UpdateDeckView(float dt) {
    const glm::vec3 eye = scene->camera3D.position;
    if (deck) {
        deck->position = eye + deckOffset;
        deck->SetVisible(deckShown);
    }
    if (deckLight) {
        deckLight->intensity = deckLightIntensity;
        deckLight->position = eye + glm::vec3(0.0f, 10.0f, 0.0f);
    }
    if (!warpActive) return;
    if (std::isfinite(dt) && dt > 0.0f) warpElapsed += dt;
    const float t = warpDuration > 0.0f ? warpElapsed / warpDuration : 1.0f;
    const float r1 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    const float r2 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    const float r3 = static_cast<float>(RandomUInt32() * (2.0 / 4294967296.0));
    scene->displaceOn = true;
    scene->displacementMagnitude = glm::vec2((r2 - 1.0f) * 64.0f * t, (r1 - 1.0f) * 64.0f * t);
    scene->displacementOffset = glm::vec2((r3 - 1.0f) * t, 0.0f);
    scene->displacementScale = glm::vec2(10.0f * t, 1.0f);
    scene->chromaMagnitude = 15.0f * t * t + 1.0f;
}

void RoomNavigationState::TweenCamera() {
    deckShown = true;
    deckLightIntensity = 2.0f;
    Tween::To({{&deckOffset.x, deckShownOffset.x}, {&deckOffset.y, deckShownOffset.y}, {&deckOffset.z, deckShownOffset.z}},
              1, 1, 0.0f, nullptr, Tweener::GetInstance(), 1.5f, &tweenOwner);
}

void RoomNavigationState::RestoreCamera(bool instant) {
    deckShown = false;
    deckLightIntensity = 0.0f;
    for (float* value : {&deckOffset.x, &deckOffset.y, &deckOffset.z}) Tween::RemoveTweensOf(value);
    if (instant) {
        deckOffset = deckHiddenOffset;
        return;
    }
    Tween::To({{&deckOffset.x, deckHiddenOffset.x}, {&deckOffset.y, deckHiddenOffset.y}, {&deckOffset.z, deckHiddenOffset.z}},
              10, 0, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);
}

void RoomNavigationState::OpenShelfForEject() {
    shelfOpen = true;
    deckLightIntensity = 2.0f;
}

bool RoomNavigationState::AnyTapeOwned() {
    GameIO* io = GameIO::GetInstance();
    for (int i = 0; i < 16; ++i)
        if (io->GetInt(GameIO::KeyName(i) + "_STATE") >= 0) return true;
    return false;
}

void RoomNavigationState::CloseTapeShelf() {
    if (!tapeShelf) return;
    tapeShelf->selectable = true;
    shelfOpen = false;
    deckLightIntensity = 0.0f;
    const auto state = tapeShelf->state;
    if (tapeShelf->locked || state == EnumDefinitions::COLLECTION_CLOSING || state == EnumDefinitions::COLLECTION_CLOSED)
        return;
    tapeShelf->busy = false;
    tapeShelf->SetState(EnumDefinitions::COLLECTION_CLOSING);
}

void RoomNavigationState::ToggleInventory() {
    if (!tapeShelf) return;
    if (shelfOpen) {
        CloseTapeShelf();
        return;
    }
    if (tapeShelf->tapes.empty() || !AnyTapeOwned()) return;
    shelfOpen = true;
    deckLightIntensity = 2.0f;
    const auto state = tapeShelf->state;
    if (tapeShelf->locked || state == EnumDefinitions::COLLECTION_OPENING || state == EnumDefinitions::COLLECTION_OPEN)
        return;
    tapeShelf->busy = false;
    tapeShelf->SetState(EnumDefinitions::COLLECTION_OPENING);
}

void RoomNavigationState::StartTapeWarp(float duration) {
    warpActive = true;
    warpElapsed = 0.0f;
    warpDuration = duration;
}

void RoomNavigationState::EnterTapeWorld(const std::string& world) {
    StateManager& manager = owner ? *owner : AppStateManager;
    manager.PushState(new TapeWorldState(world));
}
