#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/CrashReport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
const char* const kDefaultClockScale = "2";
}  // namespace

bool ProcessEnded(int pid) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

void GameProcess::LinkContent(const std::string& dir) {
    fs::create_directory_symlink(fs::path(HARROWTONE_SOURCE_DIR) / "res", fs::path(dir) / "res");
}

bool GameProcess::PrepareUser(const std::string& dir, const std::string& settings, const std::string& save) {
    LinkContent(dir);
    std::error_code error;
    fs::create_directories(fs::path(dir) / "user", error);
    if (error) return false;
    WriteWholeFile((fs::path(dir) / "user" / "settings").string(), settings);
    if (!save.empty()) WriteWholeFile((fs::path(dir) / "user" / "save").string(), save);
    return true;
}

GameProcess::GameProcess(const std::string& directory, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env)
    : dir(directory) {
    std::vector<std::string> argvStrings;
    argvStrings.push_back(HARROWTONE_BINARY);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("_log", 0) == 0) earlierLogs.insert(name);
    }
    started = std::chrono::steady_clock::now();
    startedOnDisk = fs::file_time_type::clock::now();
    pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        // The game holds a GL context; Mesa's lifetime allocations are not
        // leaks of ours. llvmpipe allocates and frees several megabytes of
        // binning blocks a frame: held in the default quarantine of 256 MB,
        // every block lands on fresh pages, and handing pages back to the
        // system stops every processor the game's threads run on. On a
        // machine full of games that cost a sanitized game a sixth of its
        // processor time. Sixteen megabytes still hold a freed object for a
        // couple of frames, when a stale tween or callback would touch it.
        setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0:quarantine_size_mb=16:"
               "allocator_release_to_os_interval_ms=-1", 1);
        // Ten frames a second are all any test looks at (a pace set in the
        // environment holds; 0 lifts it); a test that times the frames
        // preloads its own recorder in place of the pacer.
        setenv("LD_PRELOAD", HARROWTONE_FRAME_PACER, 1);
        setenv("HARROWTONE_FRAME_PACE_MS", "100", 0);
        // Twice the wall's pace: each frame steps the game 0.2 s, as a
        // slow machine's frames do, and the tests wait half as long on the
        // game's intros, doors and tweens.
        setenv("HARROWTONE_CLOCK_SCALE", kDefaultClockScale, 0);
        // A crash's dump goes into the game's own directory, where the test
        // finds it (see the destructor), not into one that every game shares.
        setenv("TMPDIR", dir.c_str(), 1);
        for (const auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        // The preloaded library comes ahead of the sanitizer runtime, which
        // the runtime allows only when told, whatever options a test gives.
        const std::string options = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        if (options.find("verify_asan_link_order") == std::string::npos)
            setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : argvStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (pid > 0 && !exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    const std::string report = CrashReport((fs::path(dir) / "DRUV_minidump.dmp").string(), HARROWTONE_BINARY);
    if (!report.empty()) std::fprintf(stderr, "The game crashed. What it left:\n%s\n", report.c_str());
}

double GameProcess::SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double GameProcess::ClockScale() {
    const char* text = getenv("HARROWTONE_CLOCK_SCALE");
    const double scale = std::strtod(text ? text : kDefaultClockScale, nullptr);
    // The pacer's own range: outside it the game's clock is the wall's.
    return scale >= 1.0 && scale <= 8.0 ? scale : 1.0;
}

std::string GameProcess::ReadLog() const {
    // A game started again in the same directory writes a log of its own
    // beside the last one's, named by the second it started: the newest file
    // that was not there before this game started is its log. One started
    // in the same second as the last reopens that file, emptied.
    std::string newest, newestEarlier;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("_log", 0) != 0) continue;
        std::string& slot = earlierLogs.count(name) != 0 ? newestEarlier : newest;
        if (name > slot) slot = name;
    }
    if (newest.empty() && !newestEarlier.empty() &&
        fs::last_write_time(fs::path(dir) / newestEarlier, error) > startedOnDisk && !error)
        newest = newestEarlier;
    return newest.empty() ? std::string() : ReadWholeFile((fs::path(dir) / newest).string());
}

bool GameProcess::WaitForLog(const std::string& text, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadLog().find(text) != std::string::npos) return true;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            return ReadLog().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool GameProcess::WaitForLibrary(const std::string& text, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
    while (std::chrono::steady_clock::now() < deadline) {
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
        if (exited) return false;
        if (ReadWholeFile(maps).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void GameProcess::Signal(int sig) {
    if (pid > 0 && !exited) kill(pid, sig);
}

GameRun GameProcess::Wait(double timeoutSeconds) {
    GameRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!exited && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        run.timedOut = true;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        exited = true;
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.termSignal = WTERMSIG(status);
    }
    run.log = ReadLog();
    return run;
}

long SwapCount(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return -1;
    unsigned long long count = 0;
    const bool read = pread(file, &count, sizeof count, 0) == static_cast<ssize_t>(sizeof count);
    close(file);
    return read ? static_cast<long>(count) : -1;
}
