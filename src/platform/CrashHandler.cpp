#include "platform/CrashHandler.h"

#include <SDL2/SDL.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CrashHandler {

namespace {
void (*g_handler)(int) = nullptr;

void OnFatalSignal(int signal) {
    if (g_handler) g_handler(signal);
    // SA_RESETHAND restored the default action: let the signal end us.
    raise(signal);
}

bool SdlAskYesNo(const std::string& caption, const std::string& text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0) return false;
    return answer == 1;
}

void SdlShowMessage(const std::string& caption, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool WriteAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, text, size);
        if (n <= 0) return false;
        text += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::function<bool(const std::string&, const std::string&)> AskYesNo = SdlAskYesNo;
std::function<void(const std::string&, const std::string&)> ShowMessage = SdlShowMessage;

void InstallFatalSignalHandlers(void (*handler)(int)) {
    g_handler = handler;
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

std::string TemporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

bool WriteDump(int fd, int signal) {
    char header[128];
    int n = std::snprintf(header, sizeof header, "Fatal signal %d (%s)\nBacktrace:\n", signal, strsignal(signal));
    if (n < 0 || !WriteAll(fd, header, static_cast<size_t>(n))) return false;
    void* frames[128];
    int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, fd);
    return true;
}

}  // namespace CrashHandler
