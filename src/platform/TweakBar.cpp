#include "platform/TweakBar.h"

int TwEventSDL(const void*, unsigned char, unsigned char) { return 0; }
