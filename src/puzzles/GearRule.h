#pragma once

// What a gear puzzle asks of one watched cog.
enum GearRuleType { MOVINGANY, MOVINGCW, MOVINGCCW, NOTMOVING };

struct GearRule {
    int id = 0;
    GearRuleType type = MOVINGANY;
};
