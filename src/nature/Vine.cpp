#include "nature/Vine.h"

Vine::Vine() { typeName = "VINE"; }

void Vine::Grow(bool) { growth = 1.0f; }

void Vine::Shrink(bool) { growth = 0.0f; }
