// Entering a room of the room view: the one place where a room becomes the
// current one.
#include <algorithm>
#include <cmath>

#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/SoundInstance.h"
#include "effects/FogVolume.h"
#include "puzzles/CogPeg.h"
#include "puzzles/CogArm.h"
#include "puzzles/CogSlide.h"
#include "puzzles/GrowSlide.h"
#include "puzzles/ValveWheel.h"
#include "items/Deck.h"
#include "items/GearPickup.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "items/UsableEntity.h"
#include "nature/Vine.h"
#include "nature/Waterfall.h"
#include "scene/Entity2D.h"
#include "scene/InteractionOwner.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/RoomNavigationState.h"
#include "ui/GamepadCursor.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/InWorldInstruction.h"
#include "world/Room.h"
#include "states/SavedLocation.h"

namespace ED = EnumDefinitions;

namespace {

// Swaps the room on show in one pass. EnterRoom saves and unhooks the room being left, empties the
// scene, puts back what follows the player, then hooks up the new room and sets ambience, camera,
// light and colours before prompts and the save. The helpers below take no room: they read
// currentRoom, so they must run after EnterRoom has set it. The timed steps go through tweenOwner,
// which ties them to the life of this state.
const int kExpo = 5;
const int kOut = 1;

// A colour-balance value of a room file that is no finite number, or so
// large that it would burn the picture out, gives the default, logged.
float BalanceValue(float value, float fallback, const std::string& room, const char* key) {
    // Both bounds are allowed: 0 and 10 pass, while 10.5, -0.1 and NaN give the fallback. A
    // contrast of 12 in a room file thus becomes 1.25.
    if (std::isfinite(value) && value >= 0.0f && value <= 10.0f) return value;
    Log::Write("Room \"" + LogValue(room) + "\" has a \"" + key + "\" that is no usable number; the default is used.");
    return fallback;
}

// Compares addresses only. GivePrompts uses it to tell whether the scene still holds a prompt, and
// so which side has to delete it.
bool InList(const std::vector<Entity3D*>& list, const Entity3D* entity) {
    return std::find(list.begin(), list.end(), entity) != list.end();
}

}  // namespace

// A null room returns before anything is touched, so the current room stays as it was. The
// numbered steps depend on their order: what is read from the old room comes first, and the camera
// waits until the new room has loaded.
void RoomNavigationState::EnterRoom(Room* room, Door* arrivalDoor) {
    if (!room) return;
    // A door of another room would turn the camera to a place this room
    // does not show.
    if (arrivalDoor) {
        const std::vector<Door*> doors = room->GetDoors();
        // Dropping the door here sends step 15 down its other branch, where the camera stands at
        // the room's camera point.
        if (std::find(doors.begin(), doors.end(), arrivalDoor) == doors.end()) arrivalDoor = nullptr;
    }
    // 1-2: out of the room left.
    InteractionOwner::Clear();
    passageDoor = nullptr;
    // A copy, because currentRoom is replaced before ChangeAmbience compares the two names. It
    // stays empty on the first entry, so a named ambience then counts as a change.
    std::string leftAmbient;
    if (currentRoom) {
        leftAmbient = currentRoom->ambient;
        // Saving comes before LoadState further down, so a room that is entered again from itself
        // has been saved before it is loaded.
        currentRoom->SaveState();
        scene->RemoveEntity3D(currentRoom);
        for (Door* door : currentRoom->GetDoors()) {
            if (!door) continue;
            door->ownerState = nullptr;
            scene->RemoveEntity3D(door);
        }
        // A fall's loop does not follow the player out; its next update,
        // when the room is entered again, starts it anew.
        for (Entity* child : currentRoom->children)
            if (child && child->GetTypeName() == "WATERFALL")
                if (auto* fall = dynamic_cast<Waterfall*>(child)) fall->StopSound();
    }

    // 3: the scene emptied; nothing of the room view is deleted.
    scene->ClearParticleEmitters(false);
    scene->ClearEntities2D(false);
    scene->ClearEntities3D(false);
    // This takes out the deck light as well, which is why step 16 registers it again.
    scene->ClearLights(false);

    // 4: the room view's own things back in.
    for (Entity* own : {static_cast<Entity*>(tapeShelf), static_cast<Entity*>(deck), static_cast<Entity*>(inventory),
                        static_cast<Entity*>(cursor)})
        if (own) own->markedForRemoval = false;
    if (cursor) {
        scene->AddEntity2D(cursor);
        cursor->anchored = false;
        cursor->Show(0.5f, 0.5f);
    }
    if (overlayPicture) {
        // The mark is lowered before the picture goes back in; otherwise it would stand in the
        // scene already marked for removal. The room, the prompts and the light get the same
        // treatment.
        overlayPicture->markedForRemoval = false;
        scene->AddEntity2D(overlayPicture);
    }
    // Row, shelf and deck are made once, on the first entry that finds them null, and reused
    // afterwards. Only adding them to the scene repeats for each room.
    if (!inventory) inventory = new Inventory(this, false);
    if (!tapeShelf) {
        tapeShelf = new TapeCollection();
        tapeShelf->Setup(this, factory ? factory->GetLabel() : std::string());
    }
    if (!deck) {
        deck = new Deck();
        deck->BuildModel(this);
        deck->SetVisible(false);
    }
    scene->AddEntity3D(inventory);
    scene->AddEntity3D(tapeShelf);
    scene->AddEntity3D(deck);

    // 5-6: the room, and the prompts that outlive a room change.
    currentRoom = room;
    // Set before the geometry, the saved state and OnLoad, so that anything in those calls that
    // asks the room for its host finds this state.
    room->navigationState = this;
    if (!room->geometry) room->BuildGeometry();
    room->markedForRemoval = false;
    scene->AddEntity3D(room);
    // inventoryHint is left out on purpose of this list: after the clearing above it stays outside
    // the scene, and GivePrompts deletes it if it has to make another.
    for (InWorldInstruction* hint : {collectionHint, mapHint}) {
        if (!hint) continue;
        hint->markedForRemoval = false;
        scene->AddEntity3D(hint);
    }

    // 7-13: the room's look, its saved state, and who it answers to.
    scene->camera3D.up = Finite3(room->upDirection) ? room->upDirection : glm::vec3(0.0f, 1.0f, 0.0f);
    room->LoadState();
    // The type name picks the class and the cast confirms it, so a child whose name and class
    // disagree is passed over. Each link set here points back to this state and must also be
    // cleared in DetachFactory; a new type added here needs its counterpart there.
    for (Entity* child : room->children) {
        if (!child) continue;
        const std::string& type = child->GetTypeName();
        if (type == "TAPE") {
            if (auto* tape = dynamic_cast<Tape*>(child)) tape->owner = this;
        } else if (type == "GEAR_PICKUP") {
            if (auto* gear = dynamic_cast<GearPickup*>(child)) gear->owner = this;
        } else if (type == "LENS") {
            if (auto* lens = dynamic_cast<LensPickup*>(child)) lens->owner = this;
        } else if (type == "COG_PEG") {
            if (auto* peg = dynamic_cast<CogPeg*>(child)) peg->navigationState = this;
        } else if (type == "VALVE_WHEEL") {
            if (auto* wheel = dynamic_cast<ValveWheel*>(child)) wheel->navigationState = this;
        } else if (type == "VINE") {
            if (auto* vine = dynamic_cast<Vine*>(child)) vine->host = this;
        } else if (type == "GROWSLIDE") {
            if (auto* slide = dynamic_cast<GrowSlide*>(child)) slide->SetNavigationState(this);
        } else if (type == "FOGVOLUME") {
            if (auto* fog = dynamic_cast<FogVolume*>(child)) fog->host = this;
        } else if (type == "COG_ARM") {
            if (auto* arm = dynamic_cast<CogArm*>(child)) arm->navigationState = this;
        } else if (type == "COG_SLIDE") {
            if (auto* slide = dynamic_cast<CogSlide*>(child)) slide->navigationState = this;
        }
    }
    AttachDoors();
    for (ParticleEmitter* emitter : room->particleEmitters)
        if (emitter && emitter->stream) emitter->emitting = true;
    for (UsableEntity* usable : room->GetLocks())
        if (usable) usable->navigationState = this;
    // Runs once doors, locks and items know this state, and before step 15, because a load hook
    // may move the point that RoomCameraPoint returns.
    room->OnLoad();

    // 14: the ambience.
    ChangeAmbience(leftAmbient);

    // 15: the camera, at the arrival door or in the room's middle.
    if (arrivalDoor) {
        // In this one room the door is told to close as soon as the player arrives, and no enter
        // event is started here. Elsewhere a door that was not open is set open and runs its enter
        // script, if it has one; a door already open is left alone.
        if (room->GetName() == "room_factory4_d0") {
            arrivalDoor->state = ED::DOOR_OPEN;
            arrivalDoor->openness = 0.0f;
            arrivalDoor->Close();
        } else if (arrivalDoor->state != ED::DOOR_OPEN) {
            arrivalDoor->state = ED::DOOR_OPEN;
            arrivalDoor->openness = 0.0f;
            if (!arrivalDoor->enterScriptName.empty()) arrivalDoor->RunEnterEvent();
        }
        arrivalDoor->MarkVisited();
        FocusCameraOn(arrivalDoor);
        // Copying the goals straight into the camera makes it start at the door instead of
        // travelling there from its place in the room just left.
        scene->camera3D.position = eyeGoal;
        scene->camera3D.lookTarget = lookTarget;
        float* zoom = scene->camera3D.GetZoomPtr();
        // A zoom still running from the last doorway would go on writing to the same value, so it
        // is removed before the new start value is set.
        Tween::RemoveTweensOf(zoom);
        *zoom = 1.0225f;
        Tween::To({{zoom, 1.0f}}, kExpo, kOut, 0.25f, nullptr, Tweener::GetInstance(), doorMoveDuration, &tweenOwner);
        busy = true;
        // Without this, the release from an earlier arrival could clear busy in the middle of this
        // one.
        Cancel(arrivalRelease);
        arrivalRelease = tweenOwner.MakeCallback([this] { busy = false; });
        // With the default doorMoveDuration of 1 the delay is 1 * 0.25 + 0.25 = 0.5; with 2 it
        // would be 0.75.
        Tween::DelayedCall(Tweener::GetInstance(), doorMoveDuration * 0.25f + 0.25f, arrivalRelease, &tweenOwner);
        if (arrivalDoor->hingeType == ED::ROLLUP) {
            arrivalDoor->state = ED::DOOR_AJAR;
            Cancel(rollupClose);
            // The door is the factory's and outlives this holder, which
            // goes with the state.
            rollupClose = tweenOwner.MakeCallback([arrivalDoor] { arrivalDoor->Close(); });
            Tween::DelayedCall(Tweener::GetInstance(), 1.0f, rollupClose, &tweenOwner);
        }
    } else {
        // Eye and target share x and y, so the view runs straight along +z: a point of (3, 4) puts
        // the eye at (3, 4, 0) and the target at (3, 4, 20).
        const glm::vec2 point = RoomCameraPoint(room);
        lookTarget = glm::vec3(point, 20.0f);
        scene->camera3D.position = glm::vec3(point, 0.0f);
        scene->camera3D.lookTarget = lookTarget;
    }

    // 16: the light over the camera.
    if (deckLight) {
        deckLight->markedForRemoval = false;
        scene->AddSpotLight(deckLight);
    } else {
        CreateDeckLight();
    }

    // 17: the room's colour balance.
    scene->colorBalanceContrast = BalanceValue(room->csbContrast, 1.25f, room->GetName(), "CSB_contrast");
    scene->colorBalanceSaturation = BalanceValue(room->csbSaturation, 1.25f, room->GetName(), "CSB_saturation");
    scene->colorBalanceBrightness = BalanceValue(room->csbBrightness, 1.0f, room->GetName(), "CSB_brightness");
    // The depth of field's band behind the focus start, read every update.
    focusSpread = room->dofSpread;
    // The isfinite test is what catches NaN, since both comparisons are false for it. 0 and 2000
    // themselves are accepted.
    if (!std::isfinite(focusSpread) || focusSpread < 0.0f || focusSpread > 2000.0f) {
        Log::Write("Room \"" + LogValue(room->GetName()) +
                   "\" has a \"DOF_spread\" that is no usable distance; 20 is used.");
        focusSpread = 20.0f;
    }

    // 18-19.
    GivePrompts();
    SaveLocation();
}

bool RoomNavigationState::Finite3(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Undoes for the new room what EnterRoom did to the doors of the old one, and drops any highlight
// they still carry. It does not add the doors to the scene.
void RoomNavigationState::AttachDoors() {
    if (!currentRoom) return;
    for (Door* door : currentRoom->GetDoors()) {
        if (!door) continue;
        door->ownerState = this;
        door->markedForRemoval = false;
        door->ClearHighlight();
    }
}

void RoomNavigationState::CreateDeckLight() {
    deckLight = new SpotLight(-1);
    deckLight->Set(0.0f, 32.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), glm::vec3(0.0f, 10.0f, 0.0f),
                   glm::vec3(0.0f, -1.0f, 0.5f), 0.75f, 0.76f);
    scene->AddSpotLight(deckLight);
}

// Compares the new room's ambience with the one left. From "wind" to "wind" the loop plays on
// without a break; from "wind" to an empty name it is destroyed and nothing follows; a different
// name replaces it.
void RoomNavigationState::ChangeAmbience(const std::string& leftAmbient) {
    const std::string& ambient = currentRoom->ambient;
    if (roomLoop && ambient != leftAmbient) DestroyRoomLoop();
    if (ambient.empty() || ambient == leftAmbient) return;
    DestroyRoomLoop();
    // Checked before the name is joined to the "ambient/" path below.
    if (!IsPlainName(ambient)) {
        Log::Write("Room \"" + LogValue(currentRoom->GetName()) + "\" names the ambience \"" + LogValue(ambient) +
                   "\", which is no plain sound name; the room is silent.");
        return;
    }
    AudioManager& manager = Audio();
    // The loop starts at half the sound volume in force now: a setting of 0.8 gives 0.4.
    roomLoop = manager.AddLooper("ambient/" + ambient, true, manager.GetSoundVolume() * 0.5f, 0.0f);
    // A looper may come back without a loaded sound behind it; it is taken down rather than kept
    // as a loop that plays nothing.
    if (roomLoop && (!roomLoop->instance || !roomLoop->instance->chunk)) {
        Log::Write("Room \"" + LogValue(currentRoom->GetName()) + "\": the ambience \"" + LogValue(ambient) +
                   "\" could not be loaded; the room is silent.");
        DestroyRoomLoop();
    }
}

void RoomNavigationState::SchedulePrompt(Callback*& slot, InWorldInstruction* RoomNavigationState::*field, float delay,
                                         bool remove) {
    Cancel(slot);
    // The field is looked up when the step runs, not now, so a prompt replaced in the meantime is
    // toggled in its new form and a stale pointer is not kept.
    slot = tweenOwner.MakeCallback([this, field, remove] {
        if (InWorldInstruction* hint = this->*field) hint->Toggle(remove, false);
    });
    Tween::DelayedCall(Tweener::GetInstance(), delay, slot, &tweenOwner);
}

void RoomNavigationState::GivePrompts() {
    GameIO* io = GameIO::GetInstance();
    const std::string& room = currentRoom->GetName();
    if (room == "room_factory0_a3") {
        // With an empty row nothing is recorded, so the prompt can still appear on a later entry,
        // once something is carried.
        if (io->GetBool("INSTRUCTIONGIVEN_INVENTORY") || !inventory || inventory->items.empty()) return;
        if (inventoryHint) {
            // The one made on an earlier entry is out of the scene: its own.
            if (!InList(scene->entities3D, inventoryHint)) delete inventoryHint;
            inventoryHint = nullptr;
        }
        inventoryHint = new InWorldInstruction(5);
        scene->AddEntity3D(inventoryHint);
        // Recorded when the prompt is made, not when it closes, so leaving the room early does not
        // bring it back.
        io->SetBool("INSTRUCTIONGIVEN_INVENTORY", true, true);
        SchedulePrompt(inventoryHintOpen, &RoomNavigationState::inventoryHint, 1.0f, false);
        SchedulePrompt(inventoryHintClose, &RoomNavigationState::inventoryHint, 12.0f, true);
    } else if (room == "room_factory0_b0") {
        // An existing mapHint is carried from room to room by EnterRoom, so a second one is not
        // made.
        if (io->GetBool("INSTRUCTIONGIVEN_MAP") || mapHint) return;
        mapHint = new InWorldInstruction(7);
        scene->AddEntity3D(mapHint);
        io->SetBool("INSTRUCTIONGIVEN_MAP", true, true);
        SchedulePrompt(mapHintOpen, &RoomNavigationState::mapHint, 1.0f, false);
        // Opening at 1 and closing at 12 leaves the prompt up for 11.
        SchedulePrompt(mapHintClose, &RoomNavigationState::mapHint, 12.0f, true);
    }
}

void RoomNavigationState::SaveLocation() {
    const std::string room = currentRoom->GetName();
    std::vector<SettingValue> values;
    values.emplace_back(room + "_VISITED", "bool");
    // Set while the new entry is still the last one, before AppendLocation adds its own. For
    // room_factory0_b0 the key is "room_factory0_b0_VISITED".
    values.back().boolValue = true;
    const std::string section = factory ? factory->GetSection() : std::string();
    AppendLocation(values, "RoomNavigationState", room, section);
    // The visit and the location are handed over together in one call.
    GameIO::GetInstance()->ApplyValues(values);
}
