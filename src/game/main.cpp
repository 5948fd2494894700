#include <SDL2/SDL.h>

#include "game/Startup.h"
#include "platform/CrashHandler.h"

int main(int argc, char** argv) {
    // A crashed game asks its question through a fresh run of itself, which
    // has an X connection of its own.
    if (CrashHandler::IsDialogRun(argc, argv)) CrashHandler::RunDialog(argc, argv);
    CrashHandler::SetDialogProgram("/proc/self/exe");
    return RunGame(argc, argv);
}
