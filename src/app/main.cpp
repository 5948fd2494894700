/*
 * Hands over to RunGame; SDL.h matters here because it redefines main on some platforms.
 */
#include <SDL2/SDL.h>

#include "app/Startup.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
