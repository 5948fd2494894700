// The launch from exec to the first swapped frame beside the bare start (SDL
// video, a 1280 x 720 window, a 3.2 core context, one swapped frame), both
// started as processes, alternately, in one run. A preloaded probe finishes
// each process's first swap, reports its time through a pipe and ends the
// process there. Every figure is a warm launch: each program runs once,
// untimed, before the timed runs, which fills the driver's caches and the
// game's own.
//
// HARROWTONE_LAUNCH_BASELINE may name a second game binary (another build),
// timed the same way in the same run, each in a working directory of its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RepositoryRoot.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kReportTimeoutMs = 30000;

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Program {
    std::string label;
    std::string binary;
    fs::path directory;  // working directory; its launch.log takes the output
    std::vector<double> ms;
};

// The parent's environment with the probe preloaded, audio on the dummy
// driver and the probe's pipe named.
std::vector<std::string> ChildEnvironment(int reportFd) {
    std::vector<std::string> result;
    std::string preload = HARROWTONE_SWAP_PROBE;
    std::string asan = "verify_asan_link_order=0";
    for (char** entry = environ; *entry; ++entry) {
        const std::string item = *entry;
        if (item.rfind("LD_PRELOAD=", 0) == 0) preload += ":" + item.substr(11);
        else if (item.rfind("ASAN_OPTIONS=", 0) == 0) asan += ":" + item.substr(13);
        else if (item.rfind("SDL_AUDIODRIVER=", 0) == 0 || item.rfind("HARROWTONE_SWAP_FD=", 0) == 0) continue;
        else result.push_back(item);
    }
    result.push_back("LD_PRELOAD=" + preload);
    result.push_back("ASAN_OPTIONS=" + asan);
    result.push_back("SDL_AUDIODRIVER=dummy");
    result.push_back("HARROWTONE_SWAP_FD=" + std::to_string(reportFd));
    return result;
}

std::string LogTail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 400 ? all.substr(all.size() - 400) : all;
}

// Milliseconds from just before the fork to the end of the first swap, or a
// negative value with the reason in error.
double TimeLaunch(const Program& program, std::string& error) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = "no pipe";
        return -1;
    }
    const fs::path logPath = program.directory / "launch.log";
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> environment = ChildEnvironment(report[1]);
    std::vector<char*> envp;
    for (auto& item : environment) envp.push_back(item.data());
    envp.push_back(nullptr);
    std::string binary = program.binary;
    char* argv[] = {binary.data(), nullptr};
    const std::string directory = program.directory.string();

    const std::int64_t start = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        fcntl(report[1], F_SETFD, 0);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(report[1]);
    if (log >= 0) close(log);
    if (pid < 0) {
        close(report[0]);
        error = "fork failed";
        return -1;
    }

    std::int64_t swapped = 0;
    std::size_t got = 0;
    const std::int64_t deadline = start + std::int64_t{kReportTimeoutMs} * 1000000;
    while (got < sizeof swapped) {
        const int left = static_cast<int>(std::max<std::int64_t>(0, (deadline - MonotonicNs()) / 1000000));
        pollfd wait{report[0], POLLIN, 0};
        if (poll(&wait, 1, left) <= 0) break;
        const ssize_t n = read(report[0], reinterpret_cast<char*>(&swapped) + got, sizeof swapped - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(report[0]);
    if (got < sizeof swapped) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got < sizeof swapped) {
        error = program.label + " reported no swap within " + std::to_string(kReportTimeoutMs / 1000) +
                " s (exit status " + std::to_string(status) + "): " + LogTail(logPath);
        return -1;
    }
    return static_cast<double>(swapped - start) / 1e6;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A working directory of its own with the repository's content linked in, so
// the save, settings and caches the game reads and writes are the run's.
fs::path ContentDirectory(const fs::path& base, const std::string& name, const fs::path& repository) {
    const fs::path dir = base / name;
    fs::create_directories(dir);
    fs::create_directory_symlink(repository / "res", dir / "res");
    return dir;
}

void BM_LaunchFromExec(benchmark::State& state) {
    const fs::path start = fs::current_path();
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("repository root not found");
        return;
    }
    const fs::path repository = fs::current_path();
    fs::current_path(start);
    const fs::path base = fs::temp_directory_path() / ("harrowtone_launch_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "bare");

    std::vector<Program> programs;
    programs.push_back({"bare", HARROWTONE_BARE_BINARY, base / "bare", {}});
    programs.push_back({"launch", HARROWTONE_GAME_BINARY, ContentDirectory(base, "game", repository), {}});
    if (const char* baseline = std::getenv("HARROWTONE_LAUNCH_BASELINE"); baseline && *baseline)
        programs.push_back({"baseline", fs::absolute(baseline).string(), ContentDirectory(base, "baseline", repository), {}});

    std::string error;
    bool ok = true;
    for (auto& program : programs) ok = ok && TimeLaunch(program, error) >= 0;
    std::size_t round = 0;
    for (auto _ : state) {
        if (!ok) break;
        // The order turns every round, so no program always follows another.
        for (std::size_t i = 0; ok && i < programs.size(); ++i) {
            Program& program = programs[(round + i) % programs.size()];
            const double ms = TimeLaunch(program, error);
            ok = ms >= 0;
            program.ms.push_back(ms);
            if (program.label == "launch") state.SetIterationTime(ms / 1000.0);
        }
        ++round;
    }
    if (!ok) {
        state.SkipWithError(("a launch failed; run under a display, e.g. xvfb-run -a. " + error).c_str());
        fs::remove_all(base);
        return;
    }
    fs::remove_all(base);
    // Medians: a launch now and then waits on the rest of a loaded machine.
    const double bare = Median(programs[0].ms), launch = Median(programs[1].ms);
    state.counters["bare_ms"] = bare;
    state.counters["launch_ms"] = launch;
    state.counters["launch_x_bare"] = bare > 0 ? launch / bare : 0.0;
    if (programs.size() > 2) {
        const double baseline = Median(programs[2].ms);
        state.counters["baseline_ms"] = baseline;
        state.counters["baseline_x_bare"] = bare > 0 ? baseline / bare : 0.0;
        state.counters["launch_x_baseline"] = baseline > 0 ? launch / baseline : 0.0;
    }
}
BENCHMARK(BM_LaunchFromExec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
