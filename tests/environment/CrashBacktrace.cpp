// Linked into each test program. A test program that dies of a signal
// (glibc aborting on a damaged heap, a stray pointer that only the
// optimised build meets) prints where it was before it goes, each frame of
// its own code named by function, file and line while the program to read
// them from still exists: a CI log is all that is left of a run. Under the
// sanitizers, whose runtimes report faults themselves, only an abort is
// caught.
#include <execinfo.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "environment/CrashBacktrace.h"
#include "platform/CrashHandler.h"

namespace {

std::uintptr_t g_programStart = 0;
std::uintptr_t g_programEnd = 0;
std::uintptr_t g_programBase = 0;
char g_program[4096] = {};

int FindProgram(dl_phdr_info* info, size_t, void*) {
    // The first object listed is the program itself.
    g_programBase = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t end = start + header.p_memsz;
        if (g_programStart == 0 || start < g_programStart) g_programStart = start;
        if (end > g_programEnd) g_programEnd = end;
    }
    return 1;
}

// Without snprintf, which a signal handler may not call.
void WriteHex(std::uintptr_t value, char* out) {
    char digits[2 * sizeof value];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *out++ = '0';
    *out++ = 'x';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
}

void OnFatalSignal(int signal) {
    CrashHandler::WriteDump(STDERR_FILENO, signal);
    void* frames[64];
    const int count = backtrace(frames, 64);
    static char offsets[64][2 + 2 * sizeof(std::uintptr_t) + 1];
    const char* argv[80];
    int n = 0;
    for (const char* option : {"addr2line", "-C", "-f", "-i", "-p", "-e"}) argv[n++] = option;
    argv[n++] = g_program;
    const int first = n;
    for (int i = 0; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        if (address <= g_programStart || address >= g_programEnd) continue;
        // A return address lies after its call; one byte back is the call's line.
        char* slot = offsets[n - first];
        WriteHex(address - 1 - g_programBase, slot);
        argv[n++] = slot;
    }
    argv[n] = nullptr;
    if (n > first && g_program[0] != '\0') {
        static const char heading[] = "This program's own frames:\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, heading, sizeof heading - 1);
        // vfork: fork would first take malloc's locks, which an abort from
        // inside malloc still holds.
        const pid_t child = vfork();
        if (child == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execv("/usr/bin/addr2line", const_cast<char* const*>(argv));
            _exit(127);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void InstallCrashBacktrace() {
    dl_iterate_phdr(FindProgram, nullptr);
    const ssize_t length = readlink("/proc/self/exe", g_program, sizeof g_program - 1);
    g_program[length > 0 ? length : 0] = '\0';
    // The first backtrace loads the unwinder, which allocates: done here,
    // not in the handler.
    void* warm[1];
    backtrace(warm, 1);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif
    for (int signal : signals) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
}

namespace {

[[maybe_unused]] const bool g_installed = (InstallCrashBacktrace(), true);

}  // namespace
