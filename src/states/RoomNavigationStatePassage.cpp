// Leaving the room view and coming back to it: door passages, the
// first-person area, the exterior, tape worlds.
#include <algorithm>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "items/Deck.h"
#include "items/Inventory.h"
#include "items/Pickup.h"
#include "scene/InteractionOwner.h"
#include "scene/SceneManager.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "states/RoomNavigationState.h"
#include "states/TapeWorldState.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "world/Door.h"
#include "world/Factory.h"
#include "world/InWorldInstruction.h"
#include "world/Room.h"

namespace ED = EnumDefinitions;

namespace {

const int kExpo = 5;
const int kIn = 0, kOut = 1;

}  // namespace

// Starts a passage: the camera zooms in slightly while the door moves, and a door with a
// destination also muffles the sound and tints its blackout. ReleasePassage undoes the zoom and
// the sound filter, so a change to either belongs in both.
void RoomNavigationState::OnDoorOpened(Door* door) {
    if (!door) return;
    // Shut in between: the door's own second stage ends the passage now.
    if (door->state == ED::DOOR_CLOSED || door->state == ED::DOOR_CLOSING) return;
    // Remembered so that ReleasePassage can find the door when it is called with null.
    passageDoor = door;
    // A callback left from an earlier passage is cancelled before its handle is overwritten;
    // otherwise it could still clear that door with nothing left to cancel it by.
    Cancel(doorPassing);
    // The door is the factory's, which outlives this holder.
    doorPassing = tweenOwner.MakeCallback([door] { door->ClearPassing(); });
    float* zoom = scene->camera3D.GetZoomPtr();
    // Older tweens go first, or two of them would write the same float in one frame.
    Tween::RemoveTweensOf(zoom);
    Tween::To({{zoom, 1.0225f}}, kExpo, kIn, 0.0f, doorPassing, Tweener::GetInstance(), doorMoveDuration, &tweenOwner);
    // A port of -1 means no destination, so nothing is filtered. ReleasePassage makes the same
    // test before fading the filter out, which keeps the two fades paired.
    if (door->destinationPort != -1) {
        Audio().FilterFadeIn(doorMoveDuration, 0.0f);
        if (door->blackout && factory) {
            Color& c = door->blackout->material.color;
            const Color& to = factory->backgroundColor;
            // This tween writes into the door's own material, so it is tied to the door's owner
            // and not to this state's.
            Tween::To({{&c.r, to.r}, {&c.g, to.g}, {&c.b, to.b}}, kExpo, kIn, 0.0f, nullptr, Tweener::GetInstance(),
                      doorMoveDuration, &door->tweenOwner);
        }
    }
    if (cursor) cursor->Hide(0.0f, 0.5f);
}

// Ends a passage that was started, whether or not it went through. A door passed in wins over the
// remembered one; with neither, the zoom, the busy flag and the first-person area are still reset.
void RoomNavigationState::ReleasePassage(Door* door) {
    if (!door) door = passageDoor;
    passageDoor = nullptr;
    if (door) door->ClearPassing();
    Cancel(doorPassing);
    float* zoom = scene->camera3D.GetZoomPtr();
    Tween::RemoveTweensOf(zoom);
    Tween::To({{zoom, 1.0f}}, kExpo, kOut, 0.0f, nullptr, Tweener::GetInstance(), doorMoveDuration * 0.5f, &tweenOwner);
    if (door && door->destinationPort != -1) Audio().FilterFadeOut(doorMoveDuration, 0.0f);
    busy = false;
    DropFirstPerson();
}

// Takes back what EnterFirstPerson made. It does nothing when none was made, so ReleasePassage can
// call it for every kind of door.
void RoomNavigationState::DropFirstPerson() {
    if (!firstPerson) return;
    FirstPersonState* made = firstPerson;
    firstPerson = nullptr;
    overlay = false;
    if (!Manager().RemoveBelowTop(made))
        Log::Write("The first-person area made for a passage is no longer below the room view; it is left as it is.");
    // Its creation saved the first-person area as where the player is.
    if (currentRoom) SaveLocation();
}

// Builds the first-person area underneath while the room view stays on top. It is entered but
// inactive until ReturnToFirstPerson hands over to it, and a second call while one is held changes
// nothing.
void RoomNavigationState::EnterFirstPerson() {
    if (firstPerson) return;
    auto* made = new FirstPersonState();
    // In first, so it knows its stack when it enters.
    Manager().InsertBelowTop(made);
    made->Enter();
    made->SetActive(false);
    firstPerson = made;
    overlay = true;
}

// Completes the passage into the area EnterFirstPerson prepared. The hand-over relies on that area
// lying directly beneath this state; in any other arrangement the passage is released and the room
// view carries on.
void RoomNavigationState::ReturnToFirstPerson() {
    InteractionOwner::Clear();
    if (cursor) cursor->Hide(0.0f, 0.5f);
    const std::vector<State*>& states = Manager().GetStates();
    // Stays null unless this state is on top with at least one other below, so a stack holding
    // just the room view takes the fallback.
    State* below = states.size() >= 2 && states.back() == this ? states[states.size() - 2] : nullptr;
    if (!firstPerson || below != firstPerson) {
        Log::Write("The first-person area this passage made is not below the room view; the player stays in the room.");
        ReleasePassage(nullptr);
        return;
    }
    firstPerson->PlacePlayer();
    // The out transition is removed before Exit so that there is none to wait for.
    delete outTransition;
    outTransition = nullptr;
    // Finished at once: the stack deletes this state and wakes the one below.
    firstPerson = nullptr;
    passageDoor = nullptr;
    // This has to stay the last statement, since no member may be touched once the state is
    // deleted.
    Exit(false);
}

// Goes back to an exterior already waiting below, or replaces the stack's current state with a new
// one. The section is used only for a new exterior; a waiting one just receives the port as its
// arrival index.
void RoomNavigationState::LeaveForExterior(int port, const std::string& section) {
    StateManager& manager = Manager();
    const std::vector<State*>& states = manager.GetStates();
    if (states.size() > 1 && states.back() == this && states[states.size() - 2]->GetName() == "FACTORY_STATE") {
        // The cast is unchecked and rests on the name test above, so no other class may report
        // that name.
        auto* exterior = static_cast<FactoryState*>(states[states.size() - 2]);
        exterior->arrivalIndex = port;
        exterior->StartOutro(false);
        manager.PopState();
        return;
    }
    manager.ChangeState(new FactoryState(port, section, 0));
}

// The room view stays on the stack, silent and inactive, so that OnReturnFromTapeWorld can pick it
// up again.
void RoomNavigationState::EnterTapeWorld(const std::string& world) {
    StopRoomLoop();
    SetActive(false);
    Manager().PushState(new TapeWorldState(world));
}

void RoomNavigationState::OnReturnFromTapeWorld() {
    InteractionOwner::Clear();
    if (roomLoop && !roomLoop->playing) roomLoop->Play();
    ApplyPostProcessing();
    scene->SetDofFocusStart(0.0f);
    GameIO* io = GameIO::GetInstance();
    // The stored flag limits this hint to one showing across returns.
    if (!io->GetBool("INSTRUCTIONGIVEN_COLLECTION")) {
        if (collectionHint) {
            // An older hint leaves the scene before it is deleted, so the scene keeps no pointer
            // to freed memory; the search covers a hint that is no longer listed there.
            if (std::find(scene->entities3D.begin(), scene->entities3D.end(), collectionHint) != scene->entities3D.end())
                scene->RemoveEntity3D(collectionHint);
            delete collectionHint;
        }
        collectionHint = new InWorldInstruction(2);
        scene->AddEntity3D(collectionHint);
        SchedulePrompt(collectionHintOpen, &RoomNavigationState::collectionHint, 4.0f, false);
        SchedulePrompt(collectionHintClose, &RoomNavigationState::collectionHint, 12.0f, true);
        io->SetBool("INSTRUCTIONGIVEN_COLLECTION", true, true);
    }
    warpActive = false;
    warpElapsed = 0.0f;
    if (deck) deck->Eject();
    if (Pickup* gem = pendingGem) {
        // Cleared before the hand-over, so a later return cannot deliver the same gem twice.
        pendingGem = nullptr;
        if (gem->scene) gem->scene->RemoveEntity3D(gem);
        gem->invertColor = false;
        gem->collected = false;
        gem->scene = nullptr;
        // The tape world is closing: nothing of it may be reached through the gem.
        gem->ownerState = nullptr;
        // The gem ends up with one owner: the inventory takes it, or it is deleted here.
        if (inventory) {
            inventory->AddItem(0.5f, gem);
        } else {
            Log::Write("A gem came back from a tape world to a room view without a row of items; it is let go.");
            delete gem;
        }
    }
    scene->FlashBrightness(2.0f, 1.0f);
    float* zoom = scene->camera3D.GetZoomPtr();
    // Old zoom tweens are dropped before the value jumps to 0.96, or one of them could overwrite
    // the start of the ease back to 1.
    Tween::RemoveTweensOf(zoom);
    *zoom = 0.96f;
    Tween::To({{zoom, 1.0f}}, kExpo, kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, &tweenOwner);
}
