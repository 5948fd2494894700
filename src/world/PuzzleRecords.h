#pragma once

// The records of the puzzle mechanisms' kinds: gem locks, wall switches,
// cogs and power meters.
void RegisterPuzzleRecords();
