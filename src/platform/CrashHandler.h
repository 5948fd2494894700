#pragma once
#include <functional>
#include <string>

// What this platform offers the crash dump in place of structured exceptions
// and a debug-help library: fatal signals, a message box and a backtrace.
namespace CrashHandler {

// Calls handler(signal) on SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on
// an alternate stack; afterwards the signal takes its default course.
void InstallFatalSignalHandlers(void (*handler)(int signal));

// The user's answer to a Yes/No question; false when no box can be shown.
// Tests replace it.
extern std::function<bool(const std::string& caption, const std::string& text)> AskYesNo;
// An OK box with a message; tests replace it.
extern std::function<void(const std::string& caption, const std::string& text)> ShowMessage;

// The temporary directory with a trailing slash.
std::string TemporaryDirectory();

// Writes what a Linux process can say about itself at a crash: the signal
// and a symbolised backtrace. Returns false when a write failed.
bool WriteDump(int fd, int signal);

}  // namespace CrashHandler
