#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "puzzles/Cog.h"

class GearPickup;
class RoomHost;

// A gear of a gear puzzle. Each frame it looks among its neighbours (the
// children of its cog group, else of its holder, else of its room) for a turning gear that meshes
// with it; the first one found drives it, and it turns against it at the
// gear ratio with its teeth in phase. Gaining and losing a driver sounds,
// shakes the view, sparks and switches its outgoing wires. It may also
// turn by its own motor or on power that arrives over a wire.
//
// Holder, room and driver are only pointed at: the driver is found again
// every frame, so a gear that leaves the neighbours stops being read.
class InteractiveCog : public Cog {
public:
    InteractiveCog(int id, bool notched, float notchSize, std::string model, float speed);
    ~InteractiveCog() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void OnPowered(bool on) override;
    void SetPowered(bool on) override;

    // Called on the candidate driver, other being the searching gear. Both
    // matrices are read as they stand, worked out when each gear last
    // turned (or was drawn): recomputing them for each of a frame's
    // thousands of pair tests would only repeat that work.
    bool IsMeshing(const InteractiveCog* other) const {
        if (!other) return false;
        const glm::vec3 a = WorldPosition(), b = other->WorldPosition();
        const float dx = a.x - b.x;
        const float dy = horizontal ? a.z - b.z : a.y - b.y;
        const float reach = GetRadius() + other->GetRadius();
        // Squaring would turn a negative reach (a gear mirrored by a
        // negative x scale) into a positive one: no distance is below it.
        if (!(reach >= 0.0f)) return false;
        return dx * dx + dy * dy <= reach * reach;
    }
    void SetDriver(InteractiveCog* candidate);
    float GetRadius() const { return scale.x * radiusFactor; }
    bool IsTurning() const { return selfPowered || driver || running; }
    void SparkBurst();
    // The gear as an item to pick up, once; null afterwards.
    GearPickup* ReleaseAsPickup();
    void RunRoomHooks();
    // The room's children are the neighbours; its name picks the hooks.
    // host is the room's own slot of its room state, read at release.
    void SetRoom(Entity* newRoom, const std::string& name, RoomHost* const* host);
    int GetID() const { return id; }
    static int ToothCountOf(const std::string& model);
    static float RadiusFactorOf(const std::string& model);

    bool constantSignal = false;
    bool invertSignal = false;
    bool externallyPowered = false;
    bool horizontal = false;
    bool realign = true;
    bool selfPowered = false;
    bool running = false;
    int toothCount;
    float radiusFactor;        // from the model name
    std::string radiusModel;   // the model name it came from
    Entity* room = nullptr;          // not owned
    std::string roomName;
    RoomHost* const* roomHost = nullptr;  // the room's; given to a released pickup
    Entity* holder = nullptr;        // not owned; neighbours before the room's
    InteractiveCog* driver = nullptr;  // not owned; checked every frame
    glm::vec3 lastPosition{0.0f};
    bool placed = false;  // its matrix has been worked out by its own update
    bool released = false;
    int id;

private:
    glm::vec3 WorldPosition() const { return glm::vec3(modelMatrix[3]); }
    InteractiveCog* FindDriver(Entity* container);
    bool Contains(Entity* container, InteractiveCog* cog) const;
};
