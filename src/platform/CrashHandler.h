#pragma once
#include <cstddef>

// What this platform offers the crash dump in place of structured exceptions
// and a debug-help library: fatal signals, a message box and a backtrace.
//
// Everything here that runs after a fatal signal is async-signal-safe: the
// crashed thread may have been stopped inside malloc or inside an Xlib call
// that holds the display's lock, so it neither allocates nor touches the
// game's own X connection. Boxes are shown by a fresh run of the program
// (see SetDialogProgram), which the crashed process only waits for, and
// never longer than a time limit.
namespace CrashHandler {

// Calls handler(signal) on SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on
// an alternate stack; afterwards the process ends with the signal's default
// action.
void InstallFatalSignalHandlers(void (*handler)(int signal));

enum class Answer { Yes, No, None };

// The user's answer to a Yes/No question; None when no box could be shown
// or nobody answered in time. Tests replace it.
extern Answer (*AskYesNo)(const char* caption, const char* text);
// An OK box with a message; written to the standard error when no box can
// be shown. Tests replace it.
extern void (*ShowMessage)(const char* caption, const char* text);

// "caption: text" and a line feed on the standard error.
void WriteToStandardError(const char* caption, const char* text);

// The program run to show a box: it is started with kDialogArgument, the
// kind of box ("question" or "message"), the caption and the text, and
// answers through its exit status (the codes below). Without one, no box can
// be shown. A box still open after timeoutSeconds is closed and counts as
// unanswered; it ends with the process that asked, however that ends, and
// in both cases whatever the program started ends with it.
void SetDialogProgram(const char* path, int timeoutSeconds = 60);
extern const char kDialogArgument[];
constexpr int kDialogYes = 10;
constexpr int kDialogNo = 11;
constexpr int kDialogShown = 12;
constexpr int kDialogNoBox = 13;

// True when the program was started to show a box rather than to play.
bool IsDialogRun(int argc, char** argv);
// Shows the box the arguments ask for and ends the process with its code.
[[noreturn]] void RunDialog(int argc, char** argv);

// The dump's path: the temporary directory ($TMPDIR, else /tmp), the name
// and ".dmp". False when it does not fit into size bytes.
bool DumpPath(const char* name, char* out, size_t size);

// Writes what a Linux process can say about itself at a crash: the signal
// and a symbolised backtrace. Returns false when a write failed.
bool WriteDump(int fd, int signal);

// A text built in a fixed buffer, so a signal handler can compose one
// without allocating; what does not fit is cut off.
class FixedText {
public:
    FixedText& Add(const char* text);
    FixedText& Add(long number);
    const char* Get() const { return buffer; }
    size_t Length() const { return length; }
    bool Truncated() const { return truncated; }

private:
    char buffer[1024] = {};
    size_t length = 0;
    bool truncated = false;
};

}  // namespace CrashHandler
