/*
 * Checks the two ways a crash gets its frames named: by the signal handler inside a dying test
 * program, and by CrashReport from a dump file and a binary. Both look for the symbol of one
 * function, AbortFromANamedFunction, in the text that results. The dump is written from this
 * running program's own path and load base, so its offsets resolve against the real binary.
 */
#include "environment/CrashBacktrace.h"

#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/CrashReport.h"
#include "support/TempDir.h"

namespace {

// Kept out of line so that the abort has a frame and a symbol of its own to be found by.
[[gnu::noinline]] void AbortFromANamedFunction() { std::abort(); }

std::string ProgramPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

std::uintptr_t ProgramBase() {
    std::uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
            // A non-zero return ends the walk, so the base stays that of the first object.
            return 1;
        },
        &base);
    return base;
}

}  // namespace

TEST(CrashBacktraceDeathTest, AnAbortedProgramNamesItsOwnFrames) {
    // In this style the child runs the test binary afresh instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // A test that ran before in this program may have set its own.
            InstallCrashBacktrace();
            AbortFromANamedFunction();
        },
        "This program's own frames:.*AbortFromANamedFunction");
}

TEST(CrashReport, NamesTheGamesOwnFramesOfItsDumpAndNothingWithoutOne) {
    TempDir dir;
    const std::string binary = ProgramPath();
    // Without position independence the base is 0, and this is the linked address itself.
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(&AbortFromANamedFunction) - ProgramBase();
    std::ofstream(dir.File("dump")) << "Fatal signal 6 (Aborted)\nBacktrace:\n/lib/libc.so.6(abort+0x10)[0x99]\n"
                                    << binary << "(+0x" << std::hex << offset << ")[0x1234]\n";
    const std::string report = CrashReport(dir.File("dump"), binary);
    EXPECT_EQ(report.rfind("Fatal signal 6 (Aborted)\n", 0), 0u) << report;
    EXPECT_NE(report.find("AbortFromANamedFunction"), std::string::npos) << report;
    // A program that is not position-independent names only the address,
    // which is then the one it was linked at.
    std::ofstream(dir.File("fixed")) << "Fatal signal 6 (Aborted)\nBacktrace:\n"
                                     << binary << "[0x" << std::hex << offset << "]\n";
    const std::string fixed = CrashReport(dir.File("fixed"), binary);
    EXPECT_NE(fixed.find("AbortFromANamedFunction"), std::string::npos) << fixed;

    EXPECT_EQ(CrashReport(dir.File("missing"), binary), "");
}
