#pragma once
#include "items/LightbulbPickup.h"

// The wrench that frees the home room's lens slide: the lightbulb's
// behaviour under its own model and the type name "WRENCH" (its scene tag
// is "WRENCHPICKUP").
class WrenchPickup : public LightbulbPickup {
public:
    WrenchPickup();
    ~WrenchPickup() override;

    // Under its scene tag, not its type name.
    void WriteJSON(JsonWriter& writer) override;
};
