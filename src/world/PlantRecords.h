#pragma once

// The records of the plants: waving trees, grass and objects, wheat stalks
// and spirals, and waving leaves.
void RegisterPlantRecords();
