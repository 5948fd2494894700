#pragma once

// The records of the still-water kinds and their neighbours: inner and outer
// water surfaces, caustic planes, drains and floating objects.
void RegisterWaterRecords();
