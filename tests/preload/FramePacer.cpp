// Preloaded into every game an end-to-end test starts: after each buffer
// swap it sleeps until HARROWTONE_FRAME_PACE_MS milliseconds have passed
// since the previous swap. Those tests wait on the game's own clock (an
// intro, a door, a tween), which runs in real time however many frames
// show it; on a software rasterizer every frame beyond what the test needs
// to see is processor time taken from the tests running beside it.
#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

namespace {

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const std::int64_t pace = [] {
        const char* text = std::getenv("HARROWTONE_FRAME_PACE_MS");
        const long ms = text ? std::strtol(text, nullptr, 10) : 0;
        return ms > 0 && ms < 1000 ? static_cast<std::int64_t>(ms) * 1000000 : 0;
    }();
    static std::int64_t last = 0;
    if (realSwap) realSwap(window);
    if (pace > 0 && last > 0) {
        const std::int64_t due = last + pace;
        for (std::int64_t now = Now(); now < due; now = Now()) {
            const std::int64_t left = due - now;
            timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            if (nanosleep(&wait, nullptr) == 0) break;
            if (errno != EINTR) break;
        }
    }
    last = Now();
}
