/*
 * Configures the inherited pickup as a wrench and writes its record without extra fields.
 */
#include "items/WrenchPickup.h"

WrenchPickup::WrenchPickup() : LightbulbPickup("wrench", "WRENCH") {}
WrenchPickup::~WrenchPickup() = default;

void WrenchPickup::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, "WRENCHPICKUP");
    EndRecord(writer);
}
