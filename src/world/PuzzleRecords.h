#pragma once

// The records of the puzzle mechanisms' kinds: gem locks, wall switches,
// cogs, power meters, valve wheels and their controllers, magnets and
// their lever switches.
void RegisterPuzzleRecords();
