#pragma once
#include <string>

#include "items/Pickup.h"

class RoomHost;

// A loose gear in a room, its size named by its model ("gearSmall",
// "gearMedium", "gearLarge"). Collected, it is saved absent and goes into
// the room state's inventory at once, without a sound. The same class shows
// cogs in the inventory and gears on pegs.
class GearPickup : public Pickup {
public:
    GearPickup(int id, const std::string& model);
    ~GearPickup() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;
    void OnPickedUp() override;

    // room name + "_GEARPICKUP" + id + "_PRESENT", or "NULL" without a
    // room (an empty name).
    std::string GetPresentKey(const std::string& roomName) const;

    RoomHost* owner = nullptr;  // not owned
    int id;
};
