#pragma once

// The records of the sky and weather kinds: clouds, geese and their
// flocks, falling leaves, leaf planes and snow.
void RegisterWeatherRecords();
