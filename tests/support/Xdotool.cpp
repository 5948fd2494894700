#include "support/Xdotool.h"

#include <unistd.h>

#include "support/GameProcess.h"

std::string WindowOf(const GameProcess& game) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        const std::string found = Shell("xdotool search --pid " + std::to_string(game.Pid()) + " | head -n 1");
        if (!found.empty()) return found.substr(0, found.find('\n'));
        usleep(250000);
    }
    return {};
}

void HoldKey(const std::string& window, const std::string& key, int microseconds) {
    Shell("xdotool keydown --window " + window + " " + key);
    usleep(static_cast<useconds_t>(microseconds));
    Shell("xdotool keyup --window " + window + " " + key);
}

void ClickInWindow(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    usleep(300000);
    Shell("xdotool mousedown --window " + window + " 1");
    usleep(300000);
    Shell("xdotool mouseup --window " + window + " 1");
    usleep(200000);
}
