#pragma once

// The records of the engine's and world's kinds built so far: plain 3D and
// 2D entities, particle emitters, the first-person area's big door and
// surrogate rooms.
void RegisterEngineRecords();
