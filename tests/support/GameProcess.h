#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Runs the real game binary in a directory of its own, as a player would
// start it from the repository root.
struct GameRun {
    int exitCode = -1;     // -1 when it did not exit by itself
    int termSignal = 0;    // the signal that ended it, 0 when none did
    bool timedOut = false;
    std::string log;       // the content of the "_log..." file, if any
};

class GameProcess {
public:
    // Links res/ of the repository into dir, so the game finds its content.
    static void LinkContent(const std::string& dir);
    // A player's directory as the game first meets it: the content linked,
    // user/ with these settings and, when not empty, this save. False when
    // the directory cannot be made.
    static bool PrepareUser(const std::string& dir, const std::string& settings, const std::string& save = "");

    // Starts the game in dir with the arguments and extra environment.
    GameProcess(const std::string& dir, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {});
    ~GameProcess();

    // Waits (bounded) until the log holds the text; false on timeout or exit.
    bool WaitForLog(const std::string& text, double timeoutSeconds);
    // Waits (bounded) until the process has loaded a library whose path
    // holds the text, e.g. the GL driver once the window is made.
    bool WaitForLibrary(const std::string& text, double timeoutSeconds);
    void Signal(int sig);
    // Waits (bounded) for the exit; kills the process on timeout.
    GameRun Wait(double timeoutSeconds);

    std::string ReadLog() const;
    // How much faster than the wall the clock of the games this starts
    // runs (the preloaded pacer scales it, unless the environment of the
    // tests sets another scale): a test that times a game event in wall
    // seconds divides the game's seconds by it.
    static double ClockScale();
    int Pid() const { return pid; }
    // Seconds since the game was started. Read once it is ready, it is how
    // fast this machine runs the game right now: a reference for bounds on
    // how long the game may take for something else.
    double SecondsSinceStart() const;

private:
    std::string dir;
    // The logs of games started here before this one.
    std::set<std::string> earlierLogs;
    int pid = -1;
    bool exited = false;
    int status = 0;
    std::chrono::steady_clock::time_point started;
    // The same moment by the clock of the files' times.
    std::filesystem::file_time_type startedOnDisk;
};

// The process has ended: it is gone, or a zombie that nobody has waited for.
bool ProcessEnded(int pid);

// The frames a game has swapped, from the file it was given as
// HARROWTONE_SWAP_COUNT; -1 before it has one.
long SwapCount(const std::string& path);
