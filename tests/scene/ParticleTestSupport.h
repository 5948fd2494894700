#pragma once
// Helpers of the particle tests: a private res/ tree of emitter and path
// files in a temporary working directory, and the game's tween clock.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "game/Frame.h"
#include "app/Tweener.h"
#include "support/TempDir.h"

// Emitter files go to res/json/emitters/ and paths to res/json/emitters/paths/
// of a fresh directory that is the working directory while this lives.
class EmitterFiles {
public:
    void Emitter(const std::string& name, const std::string& text) const {
        Write("res/json/emitters/" + name + ".json", text);
    }
    void Path(const std::string& name, const std::string& text) const {
        Write("res/json/emitters/paths/" + name + ".json", text);
    }
    // A file of tests/fixtures/ under the name the game looks for.
    void EmitterFixture(const std::string& name, const std::string& fixture) const {
        Emitter(name, ReadWholeFile(FixturePath(fixture)));
    }
    void PathFixture(const std::string& name, const std::string& fixture) const {
        Path(name, ReadWholeFile(FixturePath(fixture)));
    }
    static std::string FixturePath(const std::string& fixture) {
        return std::string(HARROWTONE_SOURCE_DIR) + "/tests/fixtures/" + fixture;
    }

private:
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path path = std::filesystem::path(dir.Path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path.string(), text);
    }
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.Path()};
};

// Puts the game's play-time clock and the shared tween engine in step for
// one test: other tests run the engine on clocks of their own, and a step
// back would stall every tween this test schedules. The clock starts on a
// whole second: this far from zero a sum of seconds lands a hair off the
// time it means, and the engine's whole milliseconds can lose one to that,
// so each test starts where the hairs fall the same whatever ran before it.
struct TweenClockSync {
    TweenClockSync() {
        TweenClock = std::ceil(std::max(TweenClock, 1.0e7));
        Tweener::GetInstance()->Update(TweenClock * 1000.0);
    }
};

// Moves the clock on as the frame loop does and runs the engine on it.
inline void AdvanceTweenClock(double seconds) {
    TweenClock += seconds;
    Tweener::GetInstance()->Update(TweenClock * 1000.0);
}
