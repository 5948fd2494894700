/*
 * Takes an item one way through three states, from lying to carried to placed. Each Update reads
 * the use action first and moves the item afterwards, so a placing uses the target chosen in an
 * earlier frame. Draw stores the colour found behind the item in targetColor, FollowCamera turns
 * that colour into a target while in a zone, and HandleInput offers the item to that target. The
 * owner holds the flag that lets one item be carried at a time.
 */
#include "items/FirstPersonItem.h"

#include <glm/geometric.hpp>

#include "app/InputBindings.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "hosts/FirstPersonHost.h"
#include "items/UsableEntity.h"
#include "scene/SceneManager.h"

namespace {

const int kSine = 1, kInOut = 2;

}  // namespace

FirstPersonItem::FirstPersonItem(int itemId) : Pickup(false), id(itemId) {
    typeName = "FIRSTPERSONITEM";
    if (id < 0) id = RandomObjectId();
    // The area draws no outline mask: the outline shows whole.
    outlineUsesMask = false;
    pickable = true;
}

FirstPersonItem::~FirstPersonItem() {
    // The lift tween writes through a bare pointer to carryProgress, so it must go before the
    // member does.
    Tween::RemoveTweensOf(&carryProgress);
}

void FirstPersonItem::Update(float dt) {
    Entity3D::Update(dt);
    HandleInput();
    FollowCamera();
    UpdateMatrix();
}

void FirstPersonItem::HandleInput() {
    outlineOn = false;
    // Placed, the item only waits to be dropped from its scene.
    if (carryState == kPlaced) return;
    SceneManager* s = FindScene() ? scene : nullptr;
    // An item in reach ends the call here, so the press that lifts it cannot also place it in the
    // same call.
    if (carryState != kCarried && s && glm::distance(s->camera3D.position, position) <= pickupRange &&
        s->IsPicked(pickingColor)) {
        if (owner && !owner->IsItemCarried()) outlineOn = true;
        if (IsInteractionActive(Interaction::FIRSTPERSON_USE)) {
            PickUp();
            if (owner) owner->SetUseConsumed();
        }
        return;
    }
    if (!target || !IsInteractionActive(Interaction::FIRSTPERSON_USE)) return;
    if (owner) owner->SetUseConsumed();
    if (target->CanUse(this)) OnPlaced();
}

void FirstPersonItem::PickUp() {
    if (carryState != kLying) return;
    if (owner && owner->IsItemCarried()) return;
    carryState = kCarried;
    startPosition = position;
    Tween::RemoveTweensOf(&carryProgress);
    Tween::To({{&carryProgress, 1.0f}}, kSine, kInOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, &tweenOwner);
    if (owner) owner->SetItemCarried(true);
}

void FirstPersonItem::FollowCamera() {
    if (carryState != kCarried) {
        material.color.a = 1.0f;
        return;
    }
    if (!FindScene()) return;
    const Camera3D& camera = scene->camera3D;
    const glm::mat4& view = camera.viewMatrix;
    // The third row of the view rotation is the camera's backward axis in world space, hence the
    // minus.
    const glm::vec3 forward = -glm::vec3(view[0][2], view[1][2], view[2][2]);
    const glm::vec3 carry = camera.position + carryDistance * forward + carryOffset;
    // The glide blends toward a carry point recomputed each frame, so it arrives even if the
    // camera moves. After it, three quarters of the gap closes per frame: 8 units become 2, then
    // 0.5.
    if (carryProgress < 1.0f)
        position = startPosition + carryProgress * (carry - startPosition);
    else
        position += 0.75f * (carry - position);
    float aim = 1.0f;
    if (IsInZone()) {
        FindTarget();
        aim = 0.5f;
    }
    material.color.a += 0.1f * (aim - material.color.a);
}

bool FirstPersonItem::IsInZone() {
    if (!owner) return false;
    UpdateMatrix();
    return owner->IsInInteractionZone(WorldPosition());
}

void FirstPersonItem::FindTarget() {
    if (!owner) return;
    if (target) target->outlineOn = false;
    target = nullptr;
    for (UsableEntity* usable : owner->GetUsables())
        if (usable && usable->pickingColor.Matches(targetColor)) target = usable;
    if (target) target->outlineOn = true;
}

void FirstPersonItem::Draw(char pass, Entity* exclude) {
    Entity3D::Draw(pass, exclude);
    if (pass != 0 || carryState != kCarried || !FindScene()) return;
    const std::vector<Color> colours = readBack.Read(*scene, this);
    if (!colours.empty()) targetColor = colours.front();
}

void FirstPersonItem::OnPlaced() {
    if (carryState == kCarried && owner) owner->SetItemCarried(false);
}

// Returns false and changes nothing unless the item is carried and has a target. HandOver uses
// target unchecked, so a kind must call this first and stop on false.
bool FirstPersonItem::BeginPlacing() {
    if (carryState != kCarried || !target) return false;
    if (owner) owner->SetItemCarried(false);
    carryState = kPlaced;
    return true;
}

void FirstPersonItem::HandOver(Pickup* replacement, bool outlineOffForGood) {
    UsableEntity* socket = target;
    target = nullptr;
    socket->outlineOn = false;
    socket->Use(replacement);
    if (outlineOffForGood) socket->outlineEnabled = false;
    // Nothing else holds the item once it is placed: the scene that drops it
    // deletes it, and its tweens die with it.
    SetDeleteOnRemoval(true);
    MarkForRemoval();
}

void FirstPersonItem::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, typeName.c_str());
    writer.Key("id");
    writer.Int(id);
    material.WriteJSON(writer);
    EndRecord(writer);
}
