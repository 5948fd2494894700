#pragma once
#include <cstdint>

// Random values for game objects, emitters and effects, all drawn from the
// runtime's rand(), which the game never seeds: every run draws the same
// sequence.
uint32_t RandomUInt32();
int RandomInt(int min, int max);
float RandomFloat(float min, float max);
double RandomDouble(double min, double max);
// A fresh id, 0 to 1048575, for an object whose record gave none.
int RandomObjectId();

// Tests replace the generator to control the sequence; null restores rand().
void SetRandomSource(int (*source)());
