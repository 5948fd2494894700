// Preloaded into every game an end-to-end test starts: after each buffer
// swap it sleeps until HARROWTONE_FRAME_PACE_MS milliseconds have passed
// since the previous swap. Those tests wait on the game's own clock (an
// intro, a door, a tween), which runs in real time however many frames
// show it; on a software rasterizer every frame beyond what the test needs
// to see is processor time taken from the tests running beside it.
//
// HARROWTONE_CLOCK_SCALE runs the game's clock faster than the wall's, so
// that a test waiting on an intro or a door waits that much less: every
// frame still comes at the pace, each one stepping the game further, as a
// slow machine's frames do.
//
// HARROWTONE_SWAP_COUNT names a file that holds, after each swap, the count
// of frames swapped so far (eight bytes): a test that walks a distance
// counts the frames it held the key, since the walk steps the same length
// each frame however fast a busy machine draws them.
//
// HARROWTONE_FRAME_WORK_LOG names a file that gets, after each swap, how
// long the game worked on that frame (nanoseconds, eight bytes): from the
// end of the last frame's wait to the end of this swap. Paced frames all
// come a pace apart, so the pace hides what a frame costs; this does not.
//
// HARROWTONE_FRAME_CLOCK=1 (with a pace) moves the game's clock by the pace
// times the scale at each swap and at no other time, so that every frame
// steps the game by the same time however long a busy machine takes to
// draw it: for a test of motion that integrates frame by frame.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Window;
using Uint32 = std::uint32_t;
using Uint64 = std::uint64_t;

namespace {

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The clock scale, 1 when unset or out of its sane range.
double ClockScale() {
    static const double scale = [] {
        const char* text = std::getenv("HARROWTONE_CLOCK_SCALE");
        const double value = text ? std::strtod(text, nullptr) : 1.0;
        return value >= 1.0 && value <= 8.0 ? value : 1.0;
    }();
    return scale;
}

// Milliseconds of the scaled clock from the real ones, counted from the
// first reading so the game starts at the time it would have.
Uint64 Scaled(Uint64 real) {
    static const Uint64 first = real;
    return first + static_cast<Uint64>(static_cast<double>(real - first) * ClockScale());
}

std::int64_t PaceNanoseconds() {
    static const std::int64_t pace = [] {
        const char* text = std::getenv("HARROWTONE_FRAME_PACE_MS");
        const long ms = text ? std::strtol(text, nullptr, 10) : 0;
        return ms > 0 && ms < 1000 ? static_cast<std::int64_t>(ms) * 1000000 : 0;
    }();
    return pace;
}

bool FrameClock() {
    static const bool on = [] {
        const char* text = std::getenv("HARROWTONE_FRAME_CLOCK");
        return text && text[0] == '1' && PaceNanoseconds() > 0;
    }();
    return on;
}

// The buffers swapped so far.
std::atomic<Uint64> swaps{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) Uint64 SDL_GetTicks64(void) {
    using Ticks = Uint64 (*)(void);
    static const Ticks real = reinterpret_cast<Ticks>(dlsym(RTLD_NEXT, "SDL_GetTicks64"));
    if (!real) return 0;
    if (FrameClock()) {
        static const Uint64 first = real();
        const double frameMs = static_cast<double>(PaceNanoseconds()) / 1000000.0 * ClockScale();
        return first + static_cast<Uint64>(static_cast<double>(swaps.load()) * frameMs);
    }
    return Scaled(real());
}

extern "C" __attribute__((visibility("default"))) Uint32 SDL_GetTicks(void) {
    return static_cast<Uint32>(SDL_GetTicks64());
}

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    const std::int64_t pace = PaceNanoseconds();
    static std::int64_t last = 0;
    if (realSwap) realSwap(window);
    const Uint64 swapped = swaps.fetch_add(1) + 1;
    static const int countFile = [] {
        const char* path = std::getenv("HARROWTONE_SWAP_COUNT");
        return path ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
    }();
    if (countFile >= 0) {
        // A count not written leaves the last one; the reading test's bound ends its wait.
        const ssize_t written = pwrite(countFile, &swapped, sizeof swapped, 0);
        (void)written;
    }
    static const int workFile = [] {
        const char* path = std::getenv("HARROWTONE_FRAME_WORK_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (workFile >= 0 && last > 0) {
        const std::int64_t worked = Now() - last;
        const ssize_t written = write(workFile, &worked, sizeof worked);
        (void)written;
    }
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
