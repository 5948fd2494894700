/*
 * Keeps the owned tapes on a shelf that hangs before the camera and lets the player choose one.
 * Setup fills tapes and slots from the saved states; the two lists match index for index and must
 * change together, and a null in tapes is the place of a deleted tape. SetState slides the shelf
 * by tweening offset, which PlaceBeforeCamera turns into a position at each draw. While the shelf
 * is open, Update eases tapes to their slots and passes the chosen one to Select for the deck;
 * ReceiveTape takes a tape in or back.
 */
#include "items/TapeCollection.h"

#include <algorithm>
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "hosts/RoomHost.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "scene/SceneManager.h"

namespace {

const float kPi = 3.14159265f;
const int kQuint = 2, kSine = 1, kElastic = 6, kBack = 10;
const int kIn = 0, kOut = 1;
const float kShelfTurnY = 0.4712389f;
const float kSlotStep = 2.5f;
const float kShelfScale = 0.05f;

// The three tapes of each factory's shelf.
bool GroupOf(const std::string& label, int& first) {
    // FACTORY2 sets first to 6, for the ids 6 to 8. Any other label than these five leaves first
    // untouched and returns false, which means no grouping.
    for (int i = 0; i < 5; ++i)
        if (label == "FACTORY" + std::to_string(i)) {
            first = 3 * i;
            return true;
        }
    return false;
}

}  // namespace

TapeCollection::TapeCollection() {
    pickable = true;
    typeName = "TAPE_COLLECTION";
}

// The shelf's tweens write into its members and its callbacks capture this, so they are cancelled
// before the members go.
TapeCollection::~TapeCollection() { tweenOwner.CancelAll(); }

// Deletes the slot's old callback before storing the new one, so a slot holds one at a time. The
// slot is taken by reference because the member itself must point to the new callback.
template <typename F>
Callback* TapeCollection::Replace(Callback*& slot, F&& function) {
    tweenOwner.DeleteCallback(slot);
    slot = tweenOwner.MakeCallback(std::forward<F>(function));
    return slot;
}

void TapeCollection::Setup(RoomHost* newOwner, const std::string& factoryLabel) {
    owner = newOwner;
    panelHeight = 195.0f;
    closedOffset = glm::vec3(-10.0f, 25.0f, 15.0f);
    openOffset = glm::vec3(-10.0f, -5.0f, 15.0f);
    offset = closedOffset;
    // Tapes of an earlier set-up go with their slots.
    for (Tape* tape : tapes) {
        auto it = std::find(children.begin(), children.end(), static_cast<Entity*>(tape));
        // A tape that is no longer a child, such as one lent out, is left to its present holder.
        if (it == children.end()) continue;
        tape->SetDeleteOnRemoval(true);
        tape->MarkForRemoval();
    }
    tapes.clear();
    slots.clear();
    LoadOwnedTapes(factoryLabel);
    locked = false;
    busy = false;
}

std::vector<int> TapeCollection::ShownTapeIds(const std::vector<int>& owned, const std::string& factoryLabel) {
    int first = 0;
    const bool grouped = GroupOf(factoryLabel, first);
    std::vector<int> shown;
    // With 0, 4 and 5 owned, the label FACTORY1 leaves 4 and 5. TAPE_DRUV is dropped whether or
    // not the shelf is grouped.
    for (int id : owned) {
        if (id == EnumDefinitions::TAPE_DRUV) continue;
        if (grouped && (id < first || id >= first + 3)) continue;
        shown.push_back(id);
    }
    return shown;
}

void TapeCollection::LoadOwnedTapes(const std::string& factoryLabel) {
    GameIO* io = GameIO::GetInstance();
    std::vector<int> owned;
    for (int i = 0; i < 16; ++i)
        if (io->GetInt(GameIO::KeyName(i) + "_STATE") > -1) owned.push_back(i);
    const std::vector<int> shown = ShownTapeIds(owned, factoryLabel);
    for (size_t j = 0; j < shown.size(); ++j) {
        auto* tape = new Tape(nullptr, TapeNameOf(shown[j]));
        // This location makes Tape::Update return before its own spin and pointer handling, so
        // that only the shelf reacts for the tape.
        tape->location = EnumDefinitions::IN_COLLECTION;
        tapes.push_back(tape);
        Keep(tape);
        AddChild(tape);
        tape->SetScale(kShelfScale, kShelfScale, kShelfScale);
        tape->SetRotation(-kPi / 2.0f, kShelfTurnY, 0.0f);
        const float y = -kSlotStep * static_cast<float>(j);
        // The fourth tape, j = 3, lies at y = -7.5. Its slot gets the same point, so Update has
        // nothing to ease at first.
        tape->position = glm::vec3(0.0f, y, 0.0f);
        slots.emplace_back(0.0f, y);
    }
}

void TapeCollection::Keep(Tape* tape) {
    tape->shelf = this;
    tape->shelfAlive = alive;
}

// Empties the place instead of erasing it, since erasing would shift the later tapes against their
// slots. Loops over tapes have to skip null for this reason.
void TapeCollection::Forget(const Tape* tape) {
    for (Tape*& kept : tapes)
        if (kept == tape) kept = nullptr;
}

int TapeCollection::IndexOf(const Tape* tape) const {
    for (size_t i = 0; i < tapes.size(); ++i)
        if (tapes[i] == tape) return static_cast<int>(i);
    return -1;
}

glm::vec2 TapeCollection::GetSlotPosition(const Tape* tape) const {
    const int i = IndexOf(tape);
    // The zero vector is also a real slot, so the answer alone does not tell an unknown tape from
    // the top one; IndexOf does.
    if (i < 0 || static_cast<size_t>(i) >= slots.size()) return glm::vec2(0.0f);
    return slots[i];
}

void TapeCollection::PlaceBeforeCamera() {
    if (!FindScene()) return;
    const glm::mat4 view = scene->camera3D.GetViewMatrix();
    const glm::vec3 eye = scene->camera3D.position;
    // The rows of the view's turn: the camera's right, up and backward.
    const glm::vec3 r(view[0][0], view[1][0], view[2][0]);
    // glm indexes the column first, so a row is gathered across the three columns.
    const glm::vec3 u(view[0][1], view[1][1], view[2][1]);
    const glm::vec3 b(view[0][2], view[1][2], view[2][2]);
    // With a panel height of 195 this adds 4.875. The sum below is subtracted from the eye, so the
    // open offset (-10, -5, 15) puts the shelf 10 to the right, 0.125 up and 15 ahead, and the
    // closed one puts it 29.875 down.
    const float lifted = offset.y + panelHeight * 0.025f;
    position = eye - (offset.x * r + lifted * u + offset.z * b);
    // For an unturned camera this gives 0 about x and a half turn about y. The camera's roll is
    // not followed.
    rotation.x = -(std::atan2(-u.y, -u.z) + kPi / 2.0f);
    rotation.y = -std::atan2(-r.z, -r.x);
}

void TapeCollection::Draw(char pass, Entity* exclude) {
    // Placing the shelf here, with the camera as it stands for this pass, keeps it from trailing a
    // camera that moved after Update.
    PlaceBeforeCamera();
    Entity3D::Draw(pass, exclude);
}

void TapeCollection::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Entity3D::Update(dt);
    if (locked) return;

    InputState* input = InputState::GetInstance();
    const bool pad = input->inputMode != 0;
    // The selection moves before the state is checked, so it also moves while the shelf is not
    // open. It counts places, not tapes: it can rest on an empty place, and then no tape is
    // highlighted. With no places at all, down gives -1, which matches nothing.
    if (pad) {
        if (IsInteractionActive(Interaction::MENU_UP))
            selectedIndex = std::max(selectedIndex - 1, 0);
        else if (IsInteractionActive(Interaction::MENU_DOWN))
            selectedIndex = std::min(selectedIndex + 1, static_cast<int>(tapes.size()) - 1);
    }

    if (state != EnumDefinitions::COLLECTION_OPEN) return;
    // Outlines are cleared before the busy and deck checks, so the chosen tape does not keep its
    // outline once those checks end the update early.
    for (Tape* tape : tapes)
        if (tape) tape->outlineOn = false;
    if (busy) return;
    Deck* deck = owner ? owner->GetDeck() : nullptr;
    if (deck && deck->IsTapeSeated()) return;

    // Lets one tape a frame react. Select sets busy, but that is tested only before the loop, so
    // this flag is what stops a second choice in the same pass.
    bool handled = false;
    for (size_t i = 0; i < tapes.size() && i < slots.size(); ++i) {
        Tape* tape = tapes[i];
        // A tape in the deck keeps its place here but is not on the shelf.
        if (!tape || tape->parent != this) continue;
        const glm::vec2 slot = slots[i];
        const bool hovered = pad ? static_cast<int>(i) == selectedIndex : (scene && scene->IsPicked(tape->pickingColor));
        if (!handled && selectable && hovered) {
            if (pad)
                CursorHint = 1;
            else
                CursorRequest = CURSOR_HAND;
            tape->outlineUsesMask = false;
            tape->outlineOn = true;
            // A hovered tape leans out of its slot: from the slot (0, -2.5) it is drawn toward (1,
            // -3), a tenth of the remaining way each frame.
            tape->position.x += 0.1f * (slot.x + 1.0f - tape->position.x);
            tape->position.y += 0.1f * (slot.y - 0.5f - tape->position.y);
            if (!(owner && owner->IsDeckShown()) && IsInteractionActive(Interaction::TAPECOLLECTION_SELECT))
                Select(tape);
            handled = true;
        } else {
            tape->position.x += 0.1f * (slot.x - tape->position.x);
            tape->position.y += 0.1f * (slot.y - tape->position.y);
        }
    }
}

void TapeCollection::Select(Tape* tape) {
    InputState::GetInstance()->ConsumeClick();
    // While busy, Update no longer eases tapes to their slots, which would pull against the tween
    // below. A failed hand-over or ReceiveTape clears it.
    busy = true;
    if (owner) owner->TweenCamera();
    Tween::To({{&tape->position.x, tape->position.x + 2.0f}, {&tape->position.y, tape->position.y - 1.0f}}, kBack,
              kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, &tweenOwner);
    Callback* handOver = Replace(selectCallback, [this, tape] {
        // The tape may have left the shelf meanwhile (a field took it).
        Deck* deck = owner ? owner->GetDeck() : nullptr;
        // IndexOf must come first: it only compares addresses, and a tape deleted meanwhile is no
        // longer listed, so its parent is never read.
        if (IndexOf(tape) < 0 || tape->parent != this || !deck || !deck->InsertTape(tape, false, false)) {
            Log::Write("The chosen tape was not taken by a deck; it stays on the shelf.");
            busy = false;
        }
    });
    Tween::DelayedCall(Tweener::GetInstance(), 1.5f, handOver, &tweenOwner);
}

void TapeCollection::SetState(EnumDefinitions::TapeCollectionState newState) {
    // Asking for the current state again does nothing, so running tweens are not restarted.
    if (newState == state) return;
    state = newState;
    Tweener* engine = Tweener::GetInstance();
    const bool inScene = FindScene();
    switch (state) {
        case EnumDefinitions::COLLECTION_OPENING: {
            // The focus is a member of the scene, so its tween is held by the scene's tweenOwner
            // and not by the shelf's.
            if (inScene)
                Tween::To({{&scene->dofFocusStart, 0.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.75f,
                          &scene->tweenOwner);
            Callback* opened = Replace(openedCallback, [this] { SetState(EnumDefinitions::COLLECTION_OPEN); });
            for (int i = 0; i < 3; ++i) Tween::RemoveTweensOf(&offset[i]);
            Tween::To({{&offset.x, openOffset.x}, {&offset.y, openOffset.y}, {&offset.z, openOffset.z}}, kBack, kOut,
                      0.0f, opened, engine, 0.5f, &tweenOwner);
            for (Tape* tape : tapes) {
                if (!tape || tape->parent != this) continue;
                Tween::RemoveTweensOf(&tape->rotation.x);
                // Tilts the tape 18 degrees off its resting angle, which gives the elastic tween
                // something to swing back from.
                tape->rotation.x = -0.4f * kPi;
                Tween::To({{&tape->rotation.x, -kPi / 2.0f}}, kElastic, kOut, 0.25f, nullptr, engine, 0.75f,
                          &tweenOwner);
            }
            break;
        }
        case EnumDefinitions::COLLECTION_CLOSING: {
            // An opening cut short may still be moving offset; two tweens must not write the same
            // values.
            for (int i = 0; i < 3; ++i) Tween::RemoveTweensOf(&offset[i]);
            if (inScene) {
                Tween::RemoveTweensOf(&scene->dofFocusStart);
                Tween::To({{&scene->dofFocusStart, 20.0f}}, kSine, kOut, 0.0f, nullptr, engine, 0.75f,
                          &scene->tweenOwner);
            }
            Callback* closed = Replace(closedCallback, [this] { SetState(EnumDefinitions::COLLECTION_CLOSED); });
            Tween::To({{&offset.x, closedOffset.x}, {&offset.y, closedOffset.y}, {&offset.z, closedOffset.z}}, kQuint,
                      kIn, 0.0f, closed, engine, 0.25f, &tweenOwner);
            break;
        }
        default:
            break;
    }
}

void TapeCollection::ReceiveTape(Tape* tape) {
    if (!tape) {
        Log::Write("The tape shelf was handed no tape.");
        return;
    }
    busy = false;
    selectable = false;
    Tween::DelayedCall(Tweener::GetInstance(), 2.0f, Replace(closeCallback, [this] {
                           if (owner) owner->CloseTapeShelf();
                       }),
                       &tweenOwner);

    // The start of the flight is worked out while the old parent is still set. A tape at (5, 2, 0)
    // in the world with the shelf at (1, 2, 0) starts from (4, 0, 0).
    if (tape->parent && tape->parent != this) {
        auto* holder = dynamic_cast<Entity3D*>(tape->parent);
        tape->position = glm::vec3(tape->modelMatrix[3]) - position;
        const glm::vec3 holderScale = holder ? holder->scale : glm::vec3(1.0f);
        tape->scale = holderScale * tape->scale * scale;
    }
    tape->SetParent(this);
    const float n = static_cast<float>(tapes.size());
    Tween::To({{&tape->scale.x, kShelfScale},
               {&tape->scale.y, kShelfScale},
               {&tape->scale.z, kShelfScale},
               {&tape->rotation.x, -kPi / 2.0f},
               {&tape->rotation.y, kShelfTurnY},
               {&tape->position.x, 0.0f},
               {&tape->position.y, kSlotStep * n},
               {&tape->position.z, 0.0f}},
              kQuint, kIn, 0.0f, nullptr, Tweener::GetInstance(), 1.0f, &tweenOwner);

    // A tape that was only lent is still listed and keeps its place. A new one goes in front of
    // both lists: slots at 0 and -2.5 move to -2.5 and -5, and 0 becomes free for it.
    if (IndexOf(tape) < 0) {
        for (glm::vec2& slot : slots) slot.y -= kSlotStep;
        slots.insert(slots.begin(), glm::vec2(0.0f));
        tapes.insert(tapes.begin(), tape);
    }
    Keep(tape);
    // The search keeps a tape that is already a child from being added twice.
    if (std::find(children.begin(), children.end(), static_cast<Entity*>(tape)) == children.end()) AddChild(tape);
    Tape::MarkOwned(tape->GetName());
}
