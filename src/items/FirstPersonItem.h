#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "items/PickingReadBack.h"
#include "items/Pickup.h"
#include "render/Color.h"

class FirstPersonHost;
class UsableEntity;

// The base of the items the player carries in the walkable first-person
// area: lying on the ground it is picked up with the use action, then it
// floats in front of the camera, finds the socket behind it by the picking
// colour it reads back there, and is placed into that socket by using it
// again. Placing hands the socket an ordinary gear or gem in its stead; the
// carried item then leaves its scene and is deleted there.
class FirstPersonItem : public Pickup {
public:
    // A negative id becomes a random one in [0, 1048576).
    explicit FirstPersonItem(int id);
    ~FirstPersonItem() override;

    void Update(float dt) override;
    // Drawn as usual; while carried, the colour pass also reads back the
    // picking colour behind the item (without it), one frame late.
    void Draw(char pass, Entity* exclude = nullptr) override;
    // Under its kind's tag: "id", "color" (a gem's colour is what tells it
    // from the others in a level file), then the place.
    void WriteJSON(JsonWriter& writer) override;
    // The target has accepted the item. The base only lets the owner carry
    // another one; the kinds build what the socket receives.
    virtual void OnPlaced();

    // The area's state; its loader sets it for every carried item.
    void SetOwner(FirstPersonHost* host) { owner = host; }
    FirstPersonHost* GetOwner() const { return owner; }

    // One frame's use action: lift the item when it lies in reach under the
    // crosshair, or place it when carried and a target accepts it.
    void HandleInput();
    // Glides to, then follows, the carry point ahead of the camera; pales
    // and chooses a target inside an interaction zone.
    void FollowCamera();
    bool IsInZone();
    // The last socket of the owner's list whose picking colour is the one
    // read back behind the item.
    void FindTarget();
    void PickUp();
    bool IsCarried() const { return carryState == kCarried; }
    bool IsPlaced() const { return carryState == kPlaced; }

    static constexpr int kLying = 0, kCarried = 1, kPlaced = 2;

    int id;
    int carryState = kLying;
    FirstPersonHost* owner = nullptr;  // not owned
    Color targetColor{1.0f, 1.0f, 1.0f, 1.0f};
    UsableEntity* target = nullptr;  // not owned: one of the owner's sockets
    float pickupRange = 20.0f;
    float carryProgress = 0.0f;
    glm::vec3 startPosition{0.0f};
    float carryDistance = 10.0f;
    glm::vec3 carryOffset{0.0f, -5.0f, 0.0f};
    PickingReadBack readBack;  // the colour behind the carried item

protected:
    // The common end of a kind's placing: the carrying flag goes down and
    // the item is placed, so it no longer reads back or reacts.
    bool BeginPlacing();
    // The socket takes replacement (its hover outline off first, and for
    // good after when asked); the item then leaves its scene and is deleted
    // by whoever drops it.
    void HandOver(Pickup* replacement, bool outlineOffForGood);
};
