#include "items/GemPickup.h"

GemPickup::GemPickup(float modScale, bool invertColor) : modScale(modScale), invertColor(invertColor) {}
