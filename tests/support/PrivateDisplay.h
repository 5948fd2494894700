#pragma once
#include <sys/types.h>

#include <string>

// A virtual display of this test's own: the real pointer and the windows of
// tests running beside it on the shared display can neither take this
// game's clicks nor be covered by its window. DISPLAY names it while the
// object lives, for the game and for xdotool.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    bool Ok() const { return !display.empty(); }
    // Ends the server now, as a display lost under a running game; the
    // game's X connection breaks at its next request.
    void Stop();

private:
    pid_t server = -1;  // the Xvfb this object started
    std::string display;
    std::string saved;
};
