/*
 * Samples a running game from outside, through its log, its file of frame times and /proc, and
 * sorts the frame times by the state last seen on top. Construct it before the game starts, call
 * Follow with the process id, then Stop before reading final figures. Look does the work, on the
 * follower thread and once more from Stop after that thread has ended. The mutex covers the
 * figures, so Frames and PeakKilobytes can be called while the game runs.
 */
#include "support/StateFrames.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The log's lines that name the state on top, each followed by its name
// (and the last two by a full stop).
const char* const kTopState[] = {"New State set as current State in StateManager: ",
                                 "State pushed onto the StateManager: ",
                                 "State popped from the StateManager, back to: "};

// The bytes of the file from offset on (none when it cannot be read).
std::string ReadFrom(const std::string& path, std::uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    // The caller keeps the offset, so each look reads only what was added since the last.
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return std::string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// VmHWM of /proc/<pid>/status in kilobytes, 0 when the process is gone.
long PeakResident(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

}  // namespace

StateFrames::StateFrames(const std::string& directory) : dir(directory), workLog(directory + "/frame-work") {
    // With an error code, a directory that cannot be read gives an empty walk instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("_log", 0) == 0) earlierLogs.insert(name);
    }
    // Frame times left by an earlier game would otherwise be counted as this one's.
    fs::remove(workLog, error);
}

StateFrames::~StateFrames() { Stop(); }

void StateFrames::Follow(pid_t followed) {
    // Assigning to a thread that is still joinable would end the program. The pid is set before
    // the new thread starts, so the thread sees it.
    Stop();
    stopping = false;
    pid = followed;
    thread = std::thread([this] {
        while (!stopping) {
            Look();
            // A quarter of a second in five short sleeps, so Stop waits about 50 ms at most for
            // this part.
            for (int i = 0; i < 5 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

void StateFrames::Stop() {
    // Makes a second Stop harmless, including the destructor's after an explicit one.
    if (!thread.joinable()) return;
    stopping = true;
    thread.join();
    // Picks up what was written after the thread's last look; frames keeps growing if Follow is
    // called again.
    Look();
}

std::string StateFrames::NewLog() const {
    std::string newest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        // Of the logs that were not there at construction, the one whose name sorts last as text.
        if (name.rfind("_log", 0) == 0 && earlierLogs.count(name) == 0 && name > newest) newest = name;
    }
    return newest;
}

void StateFrames::Look() {
    std::lock_guard<std::mutex> lock(mutex);
    // The log may not exist yet, so each look searches until one appears and then stays with it.
    if (logName.empty()) logName = NewLog();
    if (!logName.empty()) {
        // The log is read before the frame times, so the whole batch goes to the newest state,
        // even frames drawn just before the change.
        const std::string added = ReadFrom(dir + "/" + logName, logRead);
        logRead += added.size();
        // logRead moves past everything read, so an unfinished line must be kept here until its
        // end arrives.
        partialLine += added;
        // Only whole lines: the game may be halfway through writing one.
        const size_t lastEnd = partialLine.rfind('\n');
        if (lastEnd != std::string::npos) {
            std::istringstream lines(partialLine.substr(0, lastEnd));
            std::string line;
            while (std::getline(lines, line)) {
                for (const char* marker : kTopState) {
                    const size_t at = line.find(marker);
                    if (at == std::string::npos) continue;
                    state = line.substr(at + std::strlen(marker));
                    if (!state.empty() && state.back() == '.') state.pop_back();
                }
            }
            partialLine.erase(0, lastEnd + 1);
        }
    }
    // Whole eight-byte records only, for the same reason.
    const std::string work = ReadFrom(workLog, workRead);
    // With 20 bytes read, two records are taken and workRead moves 16; the last 4 bytes are read
    // again next time.
    const size_t records = work.size() / sizeof(std::int64_t);
    for (size_t i = 0; i < records; ++i) {
        std::int64_t ns = 0;
        // Copied out because the string's bytes need not be aligned for a 64-bit integer.
        std::memcpy(&ns, work.data() + i * sizeof ns, sizeof ns);
        // Nanoseconds to milliseconds: 16,600,000 becomes 16.6.
        frames[state].push_back(static_cast<double>(ns) / 1e6);
    }
    workRead += records * sizeof(std::int64_t);
    if (pid > 0) {
        // Gone, or a zombie without its memory: the number may soon be
        // another process's.
        const long kb = PeakResident(pid);
        // A zero before any successful reading leaves the pid alone, so the next look tries again.
        if (kb == 0 && peakKb > 0) pid = -1;
        peakKb = std::max(peakKb, kb);
    }
}

std::map<std::string, std::vector<double>> StateFrames::Frames() const {
    std::lock_guard<std::mutex> lock(mutex);
    return frames;
}

long StateFrames::PeakKilobytes() const {
    std::lock_guard<std::mutex> lock(mutex);
    return peakKb;
}

// Takes a copy because nth_element reorders what it works on. An even count gives the upper of the
// two middle values: 3 for 1, 2, 3, 4.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}
