#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "app/EnumDefinitions.h"
#include "items/UsableEntity.h"

class Callback;

// The pose an item takes on its way into a socket, in the socket's space.
struct SocketSeat {
    std::string accepts;  // the item's type name; empty takes nothing
    glm::vec3 startPosition{0.0f};
    float startScale = 1.0f;
    glm::vec3 endRotation{0.0f};
    glm::vec3 endPosition{0.0f};
    float positionDelay = 0.0f;  // seconds after the turn starts
};

// A fixture of the home room that takes one item from the inventory: the
// item becomes its child, turns into its seat while it drops from above
// (with the lock sound) and, once seated, the socket is UNLOCKED for good.
// Nothing of a socket is saved; the hub restores what it needs.
//
// Owns the seated item (as a child); the seating tweens are its own and go
// with it.
class ItemSocket : public UsableEntity {
public:
    explicit ItemSocket(const SocketSeat& seat);
    ~ItemSocket() override;

    bool CanUse(Entity3D* item) override;
    void Use(Entity3D* item) override;
    // instant seats the item at once, silently; flag is passed on to
    // SetLockState and means nothing to the sockets.
    virtual void Insert(Entity3D* item, bool instant, bool flag);
    virtual void SetLockState(EnumDefinitions::LockState newState, bool flag);
    virtual void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }
    EnumDefinitions::LockState GetLockState() const { return state; }
    Entity3D* GetItem() const { return item; }
    const SocketSeat& GetSeat() const { return seat; }

    // An angle brought into [0, 2 pi] by whole turns.
    static float WrapAngle(float angle);

    // "name" and then the transform keys: a socket has no keys of its own.
    void WriteTagAndTransform(JsonWriter& writer, const char* tag);

protected:
    // Runs once as the socket becomes UNLOCKED with its item seated.
    virtual void OnSeated() {}
    // The outline shows under the cursor while the socket could still take
    // an item.
    void UpdateHighlight();

    EnumDefinitions::LockState state = EnumDefinitions::LOCKED;
    Entity3D* item = nullptr;  // a child once inserted
    bool enabled = true;
    Callback* insertCallback = nullptr;  // the tween owner's

private:
    SocketSeat seat;
};
