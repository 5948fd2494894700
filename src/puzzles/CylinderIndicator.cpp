/*
 * Maps ids 0 to 4 to CYLINDER_LOCK_SWITCH_1 to CYLINDER_LOCK_SWITCH_5; any other id gets an empty
 * flag name.
 */
#include "puzzles/CylinderIndicator.h"

CylinderIndicator::CylinderIndicator(int indicatorId)
    : FlagIndicator("CYLINDER_INDICATOR", indicatorId, FlagFor(indicatorId), Color(1.0f, 0.564f, 0.0f, 1.0f),
                    "indicatorLight_on") {}

std::string CylinderIndicator::FlagFor(int id) {
    if (id < 0 || id > 4) return "";
    return "CYLINDER_LOCK_SWITCH_" + std::to_string(id + 1);
}
