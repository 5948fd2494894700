#include "items/WrenchPickup.h"

WrenchPickup::WrenchPickup() : LightbulbPickup("wrench", "WRENCH") {}
WrenchPickup::~WrenchPickup() = default;
