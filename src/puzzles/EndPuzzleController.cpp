/*
 * Watches three locks and a cog and passes four stages, each once, kept by a flag of its own.
 * SetState must come first, then CollectEntities, which fills the pointers; Update tests the
 * stages in order, so several can pass in one call. Each piece may be null: an effect on it is
 * then skipped, and a stage that waits for it never passes.
 */
#include "puzzles/EndPuzzleController.h"

#include <string>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "effects/StaticWire.h"
#include "hosts/FirstPersonHost.h"
#include "puzzles/DoorLock.h"
#include "puzzles/GuardedDoor.h"
#include "puzzles/InteractiveCog.h"

namespace {

// A missing lock counts as locked, so no stage passes for want of one.
bool Unlocked(const DoorLock* lock) { return lock && lock->state == EnumDefinitions::UNLOCKED; }

void SwitchOn(StaticWire* wire) {
    if (wire) wire->SwitchOn();
}

// A level that lacks a piece still plays: the line says which part of the
// puzzle it costs.
void ReportMissing(const void* found, const std::string& what, const char* loss) {
    if (!found) Log::Write("The end puzzle finds no " + what + "; " + loss);
}

}  // namespace

EndPuzzleController::EndPuzzleController() { typeName = "END_PUZZLE_CONTROLLER"; }

EndPuzzleController::~EndPuzzleController() = default;

void EndPuzzleController::CollectEntities() {
    // Without an area this returns silently; Update does the logging.
    if (!state) return;
    for (Entity3D* entity : state->GetLoadedEntities()) {
        if (!entity) continue;
        // The type name picks the case and the cast then confirms the class, so an entity whose
        // name and class disagree is passed over.
        switch (EnumDefinitions::ValueOf(entity->GetTypeName())) {
            case EnumDefinitions::LOCK:
                if (auto* lock = dynamic_cast<DoorLock*>(entity)) {
                    const int index = lock->GetDoorIndex();
                    if (index == 0) lockA = lock;
                    if (index == 1) lockB = lock;
                    if (index == 2) lockC = lock;
                }
                break;
            case EnumDefinitions::INTERACTIVE_COG:
                if (auto* found = dynamic_cast<InteractiveCog*>(entity))
                    if (found->GetID() == kCogId) cog = found;
                break;
            case EnumDefinitions::BIG_DOOR:
                // The door is a room kind, above the puzzles: it is known
                // here only as what a lock may do to a door.
                if (auto* door = dynamic_cast<GuardedDoor*>(entity)) bigDoor = door;
                break;
            case EnumDefinitions::STATIC_WIRE:
                if (auto* wire = dynamic_cast<StaticWire*>(entity)) {
                    if (wire->id == 0) wireA = wire;
                    if (wire->id == 1) wireB = wire;
                    if (wire->id == 2) wireC = wire;
                }
                break;
            default:
                break;
        }
    }
    ReportMissing(lockA, "LOCK of \"door\" 0", "the first stage never comes.");
    ReportMissing(lockB, "LOCK of \"door\" 1", "the first stage never comes.");
    ReportMissing(cog, "INTERACTIVE_COG " + std::to_string(kCogId), "the second stage never comes.");
    ReportMissing(lockC, "LOCK of \"door\" 2", "the ending never starts.");
    ReportMissing(bigDoor, "BIG_DOOR", "no door is unblocked.");
    ReportMissing(wireA, "STATIC_WIRE 0", "the first stage lights no wire.");
    ReportMissing(wireB, "STATIC_WIRE 1", "the second stage lights no wire.");
    ReportMissing(wireC, "STATIC_WIRE 2", "the third stage lights no wire.");
}

void EndPuzzleController::Update(float) {
    if (!state) {
        if (!statelessReported)
            Log::Write("An END_PUZZLE_CONTROLLER outside the first-person area has no area to end; it does nothing.");
        statelessReported = true;
        return;
    }
    // Both locks must be open in the same frame; after that the flag holds, even if one is locked
    // again.
    if (!locksDone && lockA && lockB && Unlocked(lockA) && Unlocked(lockB)) {
        locksDone = true;
        SwitchOn(wireA);
    }
    // One frame of turning is enough, and it may come before the locks are done.
    if (!cogDone && cog && cog->IsTurning()) {
        cogDone = true;
        SwitchOn(wireB);
    }
    // Reads the flags, not the locks and cog, so the two stages may have come at different times
    // and in either order.
    if (!doorDone && locksDone && cogDone) {
        doorDone = true;
        SwitchOn(wireC);
        if (bigDoor) bigDoor->SetBlocked(false);
    }
    // Tested after the third stage: a last lock opened early ends the game
    // in the very frame the door is freed.
    if (doorDone && !endingStarted && Unlocked(lockC)) {
        if (StatsClient) StatsClient->RaiseFlag(ACH_SPIRAL);
        // Set before the call, so the ending already counts as started whatever the area does in
        // reply.
        endingStarted = true;
        state->TriggerEnding();
    }
}

// Writes the name alone: no step of the puzzle reads the controller's transform, and the stage
// flags start afresh with each controller.
void EndPuzzleController::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("END_PUZZLE_CONTROLLER");
    writer.EndObject();
}
