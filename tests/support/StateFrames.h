#pragma once
// What a running game's frames cost, state by state, and how much memory it
// held at most: for a long end-to-end run to report beside what it checks.
// A thread looks four times a second at the game's log (the state put on
// top last) and at the frame pacer's work log, and gives each frame
// since its last look to the state it saw; it reads the process's peak
// resident size at each look, the last one shortly before the game exits.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class StateFrames {
public:
    // Made before the game starts in dir, so that the log the game then
    // writes is told from those of earlier games there.
    explicit StateFrames(const std::string& dir);
    ~StateFrames();
    StateFrames(const StateFrames&) = delete;
    StateFrames& operator=(const StateFrames&) = delete;

    // Where the game started in dir should write its frames' work (the
    // pacer's HARROWTONE_FRAME_WORK_LOG).
    std::string WorkLog() const { return workLog; }
    // Follows the game started with that process id until Stop.
    void Follow(pid_t pid);
    // Takes a last look and ends the thread; the figures then hold.
    void Stop();

    // Each state's frames, in milliseconds of work, in the order drawn.
    std::map<std::string, std::vector<double>> Frames() const;
    // The most the game held resident, in kilobytes (0 when never read).
    long PeakKilobytes() const;

private:
    void Look();
    std::string NewLog() const;

    std::string dir;
    std::string workLog;
    std::set<std::string> earlierLogs;
    pid_t pid = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::string logName;
    std::uintmax_t logRead = 0;
    std::string partialLine;
    std::string state = "(before any state)";
    std::uintmax_t workRead = 0;
    std::map<std::string, std::vector<double>> frames;
    long peakKb = 0;
};

// The median of the values, 0 for none.
double Median(std::vector<double> values);
