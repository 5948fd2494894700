#include "support/PrivateDisplay.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The pid in the server's lock file of display number, -1 without one.
long LockHolder(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = -1;
    return lock >> pid ? pid : -1;
}

// Until a client can connect to this server; false when it died first, the
// display answering is another's, or it took too long (bounded: a test
// never hangs here).
bool WaitUntilServing(pid_t server, int number) {
    const std::string name = ":" + std::to_string(number);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(server, nullptr, WNOHANG) == server) return false;
        if (LockHolder(number) == server) {
            if (Display* display = XOpenDisplay(name.c_str())) {
                XCloseDisplay(display);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

PrivateDisplay::PrivateDisplay() {
    if (const char* current = getenv("DISPLAY")) saved = current;
    // Each test process picks numbers from its own pid: tests started side
    // by side never race for one display, as Xvfb's own choice of a free
    // number does (the loser dies, and its test ran on the winner's screen).
    // A number already taken makes that server quit, and the next is tried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int number = 1000 + static_cast<int>((getpid() * 8 + attempt) % 30000);
        if (LockHolder(number) != -1) continue;  // someone's server, or a stale lock
        const std::string name = ":" + std::to_string(number);
        const pid_t child = fork();
        if (child < 0) return;
        if (child == 0) {
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (WaitUntilServing(child, number)) {
            server = child;
            display = name;
            setenv("DISPLAY", display.c_str(), 1);
            return;
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
}

void PrivateDisplay::Stop() {
    // Asked to end rather than killed, so that it removes its lock and its
    // number can be used again.
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    server = -1;
}

PrivateDisplay::~PrivateDisplay() {
    Stop();
    if (saved.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", saved.c_str(), 1);
}
