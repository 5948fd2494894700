#pragma once
#include <string>

#include "items/Pickup.h"

// The lightbulb the home room's holder takes. It lies still in a scene and
// reacts to the cursor only while a tape world owns it; collected, it only
// flies toward the camera. The inventory shows lightbulbs from their count.
class LightbulbPickup : public Pickup {
public:
    LightbulbPickup();
    ~LightbulbPickup() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;
    void OnPickedUp() override;

protected:
    // The wrench's look on the same behaviour.
    LightbulbPickup(const std::string& model, const std::string& type);
};
