#pragma once

// The records of the engine's kinds built so far: plain 3D and 2D entities
// and particle emitters.
void RegisterEngineRecords();
