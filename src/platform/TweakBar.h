#pragma once

// The debug tweak bars' event hook, over our own bar layer. Returns non-zero
// when a bar used the event. No bars exist yet, so nothing is used.
int TwEventSDL(const void* sdlEvent, unsigned char sdlMajorVersion, unsigned char sdlMinorVersion);
