#include "puzzles/ItemSocket.h"


#include "app/Callback.h"
#include "app/Tween.h"
#include "items/Pickup.h"
#include "puzzles/AngleWrap.h"
#include "scene/SceneManager.h"

namespace {

const float kSeatSeconds = 0.5f;

}  // namespace

ItemSocket::ItemSocket(const SocketSeat& seat) : seat(seat) { pickable = true; }

ItemSocket::~ItemSocket() {
    // The seated item is a child: its tweens go with it, and so do the
    // completions held by this socket's own tween owner.
    tweenOwner.CancelAll();
}

bool ItemSocket::CanUse(Entity3D* candidate) {
    if (!candidate || !enabled || state != EnumDefinitions::LOCKED || seat.accepts.empty()) return false;
    return candidate->GetTypeName() == seat.accepts;
}

void ItemSocket::Use(Entity3D* candidate) { Insert(candidate, false, true); }

float ItemSocket::WrapAngle(float angle) { return WrapTurnsUpToOne(angle, "An item's rotation"); }

void ItemSocket::Insert(Entity3D* newItem, bool instant, bool flag) {
    if (!newItem) return;
    item = newItem;
    state = EnumDefinitions::UNLOCKING;
    item->SetParent(nullptr);
    item->inheritParentTransform = true;
    AddChild(item);
    if (auto* pickup = dynamic_cast<Pickup*>(item)) pickup->held = true;
    // Its lights and particles enter the socket's scene with it.
    if (scene) item->OnAddedToScene(scene);

    // A tween still carrying the item toward its inventory slot would fight
    // the seat.
    for (float* value : {&item->position.x, &item->position.y, &item->position.z, &item->scale.x, &item->scale.y,
                         &item->scale.z, &item->rotation.x, &item->rotation.y, &item->rotation.z})
        Tween::RemoveTweensOf(value);

    item->position = seat.startPosition;
    item->scale = glm::vec3(seat.startScale);
    for (int i = 0; i < 3; ++i) item->rotation[i] = WrapAngle(item->rotation[i]);

    if (instant) {
        item->rotation = seat.endRotation;
        item->position = seat.endPosition;
        SetLockState(EnumDefinitions::UNLOCKED, flag);
        return;
    }

    Tweener* engine = Tweener::GetInstance();
    // The item's own tween owner: the tweens stop when the item goes,
    // whoever deletes it.
    Tween::To({{&item->rotation.x, seat.endRotation.x}, {&item->rotation.y, seat.endRotation.y},
               {&item->rotation.z, seat.endRotation.z}},
              1, 1, 0.0f, nullptr, engine, kSeatSeconds, &item->tweenOwner);
    // A second insert before the first has seated replaces its completion.
    tweenOwner.DeleteCallback(insertCallback);
    insertCallback = tweenOwner.MakeCallback([this, flag] { SetLockState(EnumDefinitions::UNLOCKED, flag); });
    Tween::To({{&item->position.x, seat.endPosition.x}, {&item->position.y, seat.endPosition.y},
               {&item->position.z, seat.endPosition.z}},
              1, 1, seat.positionDelay, insertCallback, engine, kSeatSeconds, &item->tweenOwner);
    Pickup::playSound("interior/lock_activate", 0, 1.0f, 0.0f);
}

void ItemSocket::SetLockState(EnumDefinitions::LockState newState, bool) {
    if (newState == state) return;
    state = newState;
    if (state != EnumDefinitions::UNLOCKED || !item) return;
    item->material.SetUnlit(true);
    OnSeated();
}

void ItemSocket::UpdateHighlight() {
    outlineOn = false;
    if (state != EnumDefinitions::UNLOCKED && enabled && scene && scene->IsPicked(pickingColor)) outlineOn = true;
}

void ItemSocket::WriteTagAndTransform(JsonWriter& writer, const char* tag) {
    writer.StartObject();
    writer.Key("name");
    writer.String(tag);
    WriteTransformJSON(writer);
    writer.EndObject();
}
