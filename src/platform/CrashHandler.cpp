#include "platform/CrashHandler.h"

#include <SDL2/SDL.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

extern char** environ;

namespace CrashHandler {

const char kDialogArgument[] = "--crash-dialog";

namespace {

void (*g_handler)(int) = nullptr;
char g_dialogProgram[1024] = {};
int g_dialogTimeoutSeconds = 60;
volatile sig_atomic_t g_handling = 0;

size_t Length(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

void WriteAll(int fd, const char* text, size_t size, bool& ok) {
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            return;
        }
        text += n;
        size -= static_cast<size_t>(n);
    }
}

// getenv itself promises nothing inside a signal handler; this only reads.
const char* FindEnvironment(const char* name) {
    const size_t nameLength = Length(name);
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, name, nameLength) == 0 && (*entry)[nameLength] == '=') return *entry + nameLength + 1;
    return nullptr;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "Segmentation fault";
        case SIGBUS: return "Bus error";
        case SIGFPE: return "Floating point exception";
        case SIGILL: return "Illegal instruction";
        case SIGABRT: return "Aborted";
        default: return "Unknown signal";
    }
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Nap(long milliseconds) {
    timespec t{0, milliseconds * 1000000L};
    nanosleep(&t, nullptr);
}

// Runs the dialog program and returns its exit code, or -1 when there is
// none, it could not start, it died or it ran out of time (then it is
// killed).
int RunDialogProcess(const char* kind, const char* caption, const char* text) {
    if (!g_dialogProgram[0]) return -1;
    char* const argv[] = {g_dialogProgram, const_cast<char*>(kDialogArgument), const_cast<char*>(kind),
                          const_cast<char*>(caption), const_cast<char*>(text), nullptr};
    const long game = syscall(SYS_getpid);
    // The raw system call: the C library's and the sanitizers' fork take
    // locks that the crashed thread may be holding.
    const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid < 0) return -1;
    if (pid == 0) {
        // A group of its own, so that what the box starts goes with it at
        // the time limit; and the box dies with the game, even killed,
        // rather than wait on a display that may be gone. The game may
        // already have died before the second call.
        syscall(SYS_setpgid, 0, 0);
        syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
        if (syscall(SYS_getppid) != game) _exit(127);
        // The crashed thread blocks the signal it is handling; the dialog
        // must not inherit that.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(g_dialogProgram, argv, environ);
        _exit(127);
    }
    // Also from this side: whichever runs first, the group is there before
    // it is killed.
    setpgid(static_cast<pid_t>(pid), static_cast<pid_t>(pid));
    const double deadline = Now() + g_dialogTimeoutSeconds;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (Now() >= deadline) {
            kill(-static_cast<pid_t>(pid), SIGKILL);
            kill(static_cast<pid_t>(pid), SIGKILL);
            waitpid(static_cast<pid_t>(pid), &status, 0);
            return -1;
        }
        Nap(20);
    }
}

Answer DialogAskYesNo(const char* caption, const char* text) {
    switch (RunDialogProcess("question", caption, text)) {
        case kDialogYes: return Answer::Yes;
        case kDialogNo: return Answer::No;
        default: return Answer::None;
    }
}

void DialogShowMessage(const char* caption, const char* text) {
    if (RunDialogProcess("message", caption, text) != kDialogShown) WriteToStandardError(caption, text);
}

[[noreturn]] void EndWithDefaultAction(int signal) {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // A signal whose default is to be ignored would leave us here.
    _exit(128 + signal);
}

void EndGroup(int) { kill(0, SIGKILL); }

// The game made this process a group leader that dies with it; SDL shows
// the box from a child of its own, which that does not reach. The game's
// death now ends the whole group instead: it is this process and what it
// started, and nothing else.
void EndWithTheGame() {
    if (getpgrp() != getpid()) return;
    struct sigaction action{};
    action.sa_handler = EndGroup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // The game's SIGKILL stays in force until this replaces it: no gap.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

void OnFatalSignal(int signal) {
    // A second thread failing meanwhile waits for the first to finish, which
    // ends the process; past both dialogs' limits it ends it itself.
    if (__atomic_exchange_n(&g_handling, 1, __ATOMIC_SEQ_CST)) {
        const double giveUp = Now() + 2.0 * g_dialogTimeoutSeconds + 5.0;
        while (Now() < giveUp) Nap(100);
        EndWithDefaultAction(signal);
    }
    if (g_handler) g_handler(signal);
    EndWithDefaultAction(signal);
}

}  // namespace

Answer (*AskYesNo)(const char*, const char*) = DialogAskYesNo;
void (*ShowMessage)(const char*, const char*) = DialogShowMessage;

FixedText& FixedText::Add(const char* text) {
    for (; *text; ++text) {
        if (length + 1 >= sizeof buffer) {
            truncated = true;
            break;
        }
        buffer[length++] = *text;
    }
    buffer[length] = '\0';
    return *this;
}

FixedText& FixedText::Add(long number) {
    char digits[24];
    int n = 0;
    unsigned long magnitude = number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (number < 0) digits[n++] = '-';
    char text[24];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
    return Add(text);
}

void WriteToStandardError(const char* caption, const char* text) {
    bool ok = true;
    WriteAll(STDERR_FILENO, caption, Length(caption), ok);
    WriteAll(STDERR_FILENO, ": ", 2, ok);
    WriteAll(STDERR_FILENO, text, Length(text), ok);
    WriteAll(STDERR_FILENO, "\n", 1, ok);
}

void InstallFatalSignalHandlers(void (*handler)(int)) {
    g_handler = handler;
    // The first backtrace loads the unwinder, which allocates: done here, so
    // the one in the handler does not.
    void* frame[1];
    backtrace(frame, 1);

    // A stack overflow leaves no stack to run the handler on.
    static char alternateStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

void SetDialogProgram(const char* path, int timeoutSeconds) {
    const size_t n = path ? Length(path) : 0;
    if (n >= sizeof g_dialogProgram) return;
    std::memcpy(g_dialogProgram, path ? path : "", n);
    g_dialogProgram[n] = '\0';
    g_dialogTimeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 1;
}

bool IsDialogRun(int argc, char** argv) { return argc == 5 && std::strcmp(argv[1], kDialogArgument) == 0; }

void RunDialog(int argc, char** argv) {
    if (!IsDialogRun(argc, argv)) _exit(kDialogNoBox);
    EndWithTheGame();
    const char* caption = argv[3];
    const char* text = argv[4];
    // _exit throughout: this process only shows a box, and its exit status
    // is its answer, which nothing run at exit may change.
    if (std::strcmp(argv[2], "question") == 0) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_ERROR;
        data.title = caption;
        data.message = text;
        data.numbuttons = 2;
        data.buttons = buttons;
        int answer = -1;
        if (SDL_ShowMessageBox(&data, &answer) != 0) _exit(kDialogNoBox);
        _exit(answer == 1 ? kDialogYes : answer == 0 ? kDialogNo : kDialogNoBox);
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) != 0) _exit(kDialogNoBox);
    _exit(kDialogShown);
}

bool DumpPath(const char* name, char* out, size_t size) {
    const char* dir = FindEnvironment("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    FixedText path;
    path.Add(dir);
    if (path.Get()[path.Length() - 1] != '/') path.Add("/");
    path.Add(name).Add(".dmp");
    if (path.Truncated() || path.Length() + 1 > size) return false;
    std::memcpy(out, path.Get(), path.Length() + 1);
    return true;
}

bool WriteDump(int fd, int signal) {
    FixedText header;
    header.Add("Fatal signal ").Add(static_cast<long>(signal)).Add(" (").Add(SignalName(signal)).Add(")\nBacktrace:\n");
    bool ok = true;
    WriteAll(fd, header.Get(), header.Length(), ok);
    if (!ok) return false;
    void* frames[128];
    const int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, fd);
    return true;
}

}  // namespace CrashHandler
