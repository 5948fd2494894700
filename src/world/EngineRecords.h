#pragma once

// The records of the engine's kinds built so far: plain 3D and 2D entities,
// particle emitters and the first-person area's big door.
void RegisterEngineRecords();
