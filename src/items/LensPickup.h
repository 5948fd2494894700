#pragma once
#include <string>

#include "items/Pickup.h"

class RoomHost;

// The glass lens hidden in each of the first four factories. Collected, it
// records the factory's lens as found, goes into the room state's
// inventory and, on a revisit, opens the home hub at once so the lens can
// be placed. The same class shows lenses in the inventory.
class LensPickup : public Pickup {
public:
    explicit LensPickup(int id);
    ~LensPickup() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void SetShaderUniforms(Shader* shader) override;
    void OnPickedUp() override;
    // Opens the hub of the owner's factory over the room state.
    void OpenHub();

    // room name + "_LENSPICKUP" + id + "_PRESENT", or "NULL" without a
    // room (an empty name).
    std::string GetPresentKey(const std::string& roomName) const;
    // The lens-found key and hub index of a factory label; false for a
    // factory without a lens of the hub.
    static bool LensOfFactory(const std::string& label, std::string& foundKey, unsigned& hubIndex);

    RoomHost* owner = nullptr;  // not owned
    int id;
};
