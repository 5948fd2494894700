#pragma once

// The records of the items' kinds: gems, gears, lenses, lightbulbs and
// wrenches.
void RegisterItemRecords();
