// Preloaded into the game by the frame-time test: after each buffer swap it
// appends the time (CLOCK_MONOTONIC, in nanoseconds, eight bytes) to the
// file named by HARROWTONE_SWAP_LOG, and otherwise leaves the game alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (realSwap) realSwap(window);
    static const int file = [] {
        const char* path = std::getenv("HARROWTONE_SWAP_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (file < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(file, &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns)) return;
}
