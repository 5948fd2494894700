/*
 * Holds one gear through three states: LOCKED is empty, UNLOCKING has a gear moving in, and
 * UNLOCKED has it seated. InsertCog takes the gear from its former holder and starts the move,
 * whose callback calls SetLockState, and that builds the turning cog from the gear's final pose.
 * The gear leaves the peg's children then but stays in insertedCog, so that it can name its size
 * and be handed back. RemoveCog undoes all of this and refuses while a gear is moving in.
 */
#include "puzzles/CogPeg.h"

#include <algorithm>

#include <rapidjson/prettywriter.h>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "hosts/RoomHost.h"
#include "items/GearPickup.h"
#include "items/Pickup.h"
#include "puzzles/AngleWrap.h"
#include "puzzles/InteractiveCog.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {

namespace ED = EnumDefinitions;

const int kSine = 1, kExpo = 5;
const int kIn = 0, kOut = 1;

// An item's size: the model it asked for, or failing that the one it has.
std::string ModelOf(const Entity3D* item) {
    if (!item) return "";
    return item->wantedModelName.empty() ? item->modelName : item->wantedModelName;
}

}  // namespace

// The peg's model shares the peg's picking colour, so pointing at the model counts as pointing at
// the peg.
CogPeg::CogPeg(int pegId) : id(pegId) {
    typeName = "COG_PEG";
    pickable = true;

    ResourceManager* resources = ResourceManager::GetInstance();
    pegModel = new Entity3D();
    pegModel->wantedModelName = "cog_peg";
    pegModel->material.diffuseTexture = resources->GetTexture("cog_peg_texture", true);
    pegModel->pickingColor = pickingColor;
    pegModel->rotation = glm::vec3(0.0f, 3.14159265f, 0.0f);
    pegModel->scale = glm::vec3(1.0f, 1.0f, 2.0f);
    pegModel->pickable = true;
    pegModel->outlineModel = resources->GetModel("cogPeg_outline");
    pegModel->outlineUsesMask = false;
    AddChild(pegModel);
}

// The pending callback goes first because it captures this peg and would build a cog on it. The
// gear is detached before it is deleted, so no child list or scene is left pointing at it.
CogPeg::~CogPeg() {
    tweenOwner.DeleteCallback(pendingCallback);
    pendingCallback = nullptr;
    if (Entity3D* gear = insertedCog) {
        insertedCog = nullptr;
        Detach(gear);
        delete gear;
    }
    if (activeCog) DiscardActiveCog();
}

// Room "HALL" and id 3 give "HALL_COGPEG3_SOLVEDWITH", so two pegs of one room need different ids.
std::string CogPeg::SolvedWithKey(const std::string& roomName, int pegId) {
    return roomName + "_COGPEG" + std::to_string(pegId) + "_SOLVEDWITH";
}

std::string CogPeg::SolvedWith() const {
    if (insertedCog) return ModelOf(insertedCog);
    if (activeCog) return ModelOf(activeCog);
    return "";
}

void CogPeg::SetAccepts(bool small, bool medium, bool large) {
    acceptsSmall = small;
    acceptsMedium = medium;
    acceptsLarge = large;
}

void CogPeg::SetCanUnsolve(bool on) { canUnsolve = on; }

// A cog already turning is told as well; one built later reads the stored values in SetLockState.
void CogPeg::SetRoom(Entity* newRoom, const std::string& name, RoomHost* const* host) {
    room = newRoom;
    roomName = name;
    roomHost = host;
    if (activeCog) activeCog->SetRoom(newRoom, name, host);
}

// LOCKED means empty here, so a peg with a gear seated or still moving in refuses. A GEAR_PICKUP
// must match one of the three model names and that size's flag; another model name is refused.
bool CogPeg::CanUse(Entity3D* item) {
    if (!item || lockState != ED::LOCKED) return false;
    const std::string type = item->GetTypeName();
    if (type == "FIRSTPERSONCOG") return true;
    if (type != "GEAR_PICKUP") return false;
    const std::string model = ModelOf(item);
    return (model == "gearLarge" && acceptsLarge) || (model == "gearMedium" && acceptsMedium) ||
           (model == "gearSmall" && acceptsSmall);
}

// Does not ask CanUse itself, and a gear already on the peg would be replaced and deleted.
void CogPeg::Use(Entity3D* item) { InsertCog(item, false, true); }

// The purge drops the child from the list without deleting it, so the caller still owns it. The
// mark is put back as it was found, and a seated gear therefore comes out still marked.
void CogPeg::Detach(Entity* child) {
    if (!child) return;
    // Mark, purge, unmark: the peg's other children stay as they are.
    const bool wasMarked = child->markedForRemoval;
    child->markedForRemoval = true;
    PurgeRemovedChildren();
    child->markedForRemoval = wasMarked;
    if (child->parent == this) child->parent = nullptr;
    if (SceneManager* held = AttachedScene())
        if (auto* child3D = dynamic_cast<Entity3D*>(child)) held->RemoveEntity3D(child3D);
}

// activeCog is cleared before the cog is taken apart, so the peg does not point at a cog that is
// going away.
void CogPeg::DiscardActiveCog() {
    InteractiveCog* cog = activeCog;
    activeCog = nullptr;
    if (!cog) return;
    // The group's list only points at its cogs: a deleted one left in it
    // would be walked by every cog of the area on its next update.
    if (Entity3D* group = cog->cogGroup) {
        auto& list = group->children;
        list.erase(std::remove(list.begin(), list.end(), static_cast<Entity*>(cog)), list.end());
    }
    Detach(cog);
    delete cog;
}

// The key needs the room state's name, so a peg without one saves nothing.
void CogPeg::SaveSolvedWith(const std::string& value) {
    if (!navigationState) return;
    GameIO::GetInstance()->SetString(SolvedWithKey(navigationState->GetRoomName(), id), value, true);
}

// The gear passed in must not be the one already on the peg, because RemoveCog deletes that one. A
// null gear returns before the click is consumed.
void CogPeg::InsertCog(Entity3D* cog, bool instant, bool save) {
    if (!cog) return;
    InputState::GetInstance()->ConsumeClick();
    if (insertedCog && lockState == ED::UNLOCKING) {
        // A gear still going in would be dropped and lost by the removal,
        // which refuses to act mid-insert: it is given up here instead.
        tweenOwner.DeleteCallback(pendingCallback);
        pendingCallback = nullptr;
        lockState = ED::LOCKED;
    }
    // Passing false twice deletes the former gear and leaves the key alone, as the new gear's size
    // is written below. It also sets the state back to LOCKED, so the coming change of state is
    // not skipped as a repeat.
    if (insertedCog) RemoveCog(false, false);

    insertedCog = cog;
    auto* gear = dynamic_cast<GearPickup*>(cog);
    if (gear && navigationState) gear->owner = navigationState;

    // The gear must leave its old holder, or the scene's roots, before it becomes the peg's child;
    // otherwise two lists would hold it. The mark is cleared again so that the peg's next purge
    // does not drop it.
    if (Entity* holder = cog->parent) {
        cog->markedForRemoval = true;
        holder->PurgeRemovedChildren();
        cog->markedForRemoval = false;
        cog->parent = nullptr;
    } else if (cog->scene) {
        cog->scene->RemoveEntity3D(cog);
    }
    AddChild(cog);
    if (SceneManager* held = AttachedScene()) cog->OnAddedToScene(held);

    // Tweens still carrying it about the inventory would fight the seating.
    for (float* value : {&cog->scale.x, &cog->scale.y, &cog->scale.z, &cog->position.x, &cog->position.y,
                         &cog->position.z, &cog->rotation.x, &cog->rotation.y, &cog->rotation.z})
        Tween::RemoveTweensOf(value);
    if (auto* pickup = dynamic_cast<Pickup*>(cog)) pickup->held = true;

    // The gear starts at z -5 and is seated at z -1 with a turn of 0.3 about z. Both branches
    // below end in that pose.
    cog->position = glm::vec3(0.0f, 0.0f, -5.0f);
    cog->scale = glm::vec3(0.05f);
    // However many turns it carried (or none that are numbers), it swings
    // less than one into its seat.
    for (int i = 0; i < 3; ++i) cog->rotation[i] = WrapTurnsUpToOne(cog->rotation[i], "A gear's rotation");

    if (instant) {
        cog->rotation = glm::vec3(0.0f, 0.0f, 0.3f);
        cog->position.z = -1.0f;
        // Comes after the pose is set, because reaching UNLOCKED copies the gear's position and
        // rotation into the turning cog.
        SetLockState(ED::UNLOCKED, save);
    } else {
        Pickup::playSound("interior/cog_use", 0, 1.0f, 0.0f);
        Tweener* engine = Tweener::GetInstance();
        Tween::To({{&cog->rotation.x, 0.0f}, {&cog->rotation.y, 0.0f}, {&cog->rotation.z, 0.3f}}, kSine, kOut, 0.0f,
                  nullptr, engine, 0.75f, &cog->tweenOwner);
        SetLockState(ED::UNLOCKING, true);
        tweenOwner.DeleteCallback(pendingCallback);
        // The callback belongs to the peg while the tweens belong to the gear, so the seating can
        // be called off by deleting the callback alone.
        pendingCallback = tweenOwner.MakeCallback([this, save] { SetLockState(ED::UNLOCKED, save); });
        // The push waits 0.75 seconds, as long as the turn above takes, and then lasts 0.5, so the
        // peg reaches UNLOCKED about 1.25 seconds after the insert.
        Tween::To({{&cog->position.z, -1.0f}}, kExpo, kIn, 0.75f, pendingCallback, engine, 0.5f, &cog->tweenOwner);
    }
    // Written as the gear goes in, not when it is seated, so the key already names a gear that is
    // still moving.
    SaveSolvedWith(ModelOf(cog));
}

// The gear is out of insertedCog, the children and the scene before it is handed over or deleted.
// One that is not a GearPickup is deleted even when toInventory is set.
void CogPeg::RemoveCog(bool toInventory, bool save) {
    if (!insertedCog || lockState == ED::UNLOCKING) return;
    SetLockState(ED::LOCKED, true);

    Entity3D* gear = insertedCog;
    insertedCog = nullptr;
    auto* pickup = dynamic_cast<GearPickup*>(gear);
    if (pickup) pickup->owner = navigationState;
    Detach(gear);
    // Seating marked the gear and Detach restores that mark, so it is cleared here; otherwise the
    // next list to hold the gear would drop it at its next purge.
    gear->markedForRemoval = false;
    // Handed back only to an inventory that takes it: the gear's own
    // collection keeps it nowhere without one.
    const bool handedBack = toInventory && pickup && navigationState && navigationState->GetInventory();
    if (toInventory && !handedBack)
        Log::Write("A cog peg without a room's inventory to take its gear back deletes the gear.");
    if (handedBack)
        pickup->OnPickedUp();
    else
        delete gear;

    if (activeCog) DiscardActiveCog();
    if (toInventory) Pickup::playSound("interior/cog_remove", 0, 1.0f, 0.0f);
    if (save) SaveSolvedWith("NULL");
}

// A repeated state does nothing, so a second UNLOCKED does not rebuild the cog. LOCKED and
// UNLOCKING just record the state; the gear and the cog are left to the callers.
void CogPeg::SetLockState(ED::LockState state, bool) {
    if (state == lockState) return;
    lockState = state;
    if (state != ED::UNLOCKED) return;

    if (activeCog) DiscardActiveCog();
    if (!insertedCog) return;
    // Takes the gear out of the children at a later purge while insertedCog keeps pointing at it.
    // Its pose can therefore still be copied below, and RemoveCog can hand it back.
    insertedCog->MarkForRemoval();

    const Entity3D& gear = *insertedCog;
    auto* cog = new InteractiveCog(-1, false, 0.0f, ModelOf(&gear), 0.0f);
    cog->scale = gear.scale;
    cog->position = gear.position;
    cog->rotation = gear.rotation;
    cog->outlineEnabled = gear.outlineEnabled;
    cog->material.color = gear.material.color;
    cog->material.specularValue = gear.material.specularValue;
    cog->material.specularIntensity = gear.material.specularIntensity;
    cog->material.diffuseTexture = gear.material.diffuseTexture;
    // The stored name and room state are used when the peg hangs directly in that room. Under
    // another parent, the cog looks for its neighbours there, without a name or a state.
    if (parent && parent == room)
        cog->SetRoom(room, roomName, roomHost);
    else
        cog->SetRoom(parent, "", nullptr);
    cog->constantSignal = true;
    activeCog = cog;
    AddChild(cog);
    if (Entity3D* group = gear.cogGroup) {
        cog->cogGroup = group;
        group->AddChild(cog);
        // Joining the group makes the group the cog's parent, so the peg is set as the parent
        // again. The cog is then in both lists, which is why DiscardActiveCog has to clear the
        // group's as well.
        cog->SetParent(this);
    }
}

void CogPeg::Update(float dt) {
    Entity3D::Update(dt);
    // A peg without a turning cog reports no power, which also cuts its wires once a gear is
    // removed.
    Entity::SetPowered(activeCog ? activeCog->IsPowered() : false);

    // A peg without a room state has no room screens to wait for, so its view counts as free.
    const bool viewFree = !navigationState || (!navigationState->IsBusy() && !navigationState->IsDeckShown() &&
                                                !navigationState->IsShelfOpen());
    SceneManager* held = AttachedScene();
    bool hovered = false;
    if (viewFree && held)
        hovered = held->IsPicked(pickingColor) || (activeCog && held->IsPicked(activeCog->pickingColor)) ||
                  (insertedCog && held->IsPicked(insertedCog->pickingColor));
    // Set for all parts whether hovered or not, so the outline goes out once the cursor leaves or
    // the view is taken.
    for (Entity3D* part : {pegModel, static_cast<Entity3D*>(activeCog), insertedCog})
        if (part) part->outlineOn = hovered;
    if (!hovered) return;
    if (insertedCog) insertedCog->drawnInPickingPass = true;
    if (InputState::GetInstance()->inputMode == 0)
        CursorRequest = CURSOR_HAND;
    else
        CursorHint = 1;
    // No state is checked here because RemoveCog itself ignores an empty peg or a gear still
    // moving in. It may delete the gear, so nothing after it may use insertedCog.
    if (canUnsolve && IsInteractionActive(Interaction::COGPEG_INTERACT)) RemoveCog(true, true);
}

void CogPeg::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("COG_PEG");
    writer.Key("id");
    writer.Int(id);
    const std::string solvedWith = SolvedWith();
    // An empty peg leaves the key out instead of writing an empty size.
    if (!solvedWith.empty()) {
        writer.Key("solvedWith");
        writer.String(solvedWith.c_str());
    }
    writer.Key("acceptsLarge");
    writer.Bool(acceptsLarge);
    writer.Key("acceptsMedium");
    writer.Bool(acceptsMedium);
    writer.Key("acceptsSmall");
    writer.Bool(acceptsSmall);
    writer.Key("canUnsolve");
    writer.Bool(canUnsolve);
    WriteTransformJSON(writer);
    writer.EndObject();
}
