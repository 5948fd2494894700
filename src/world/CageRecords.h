#pragma once

// The records and room rows of the kinds that follow a magnet: the slide
// cage, the magnet box and the two hinged cages.
void RegisterCageRecords();
