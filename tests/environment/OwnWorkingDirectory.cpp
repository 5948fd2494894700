// Linked into each test program. The game keeps its save and settings in
// "user/" under the working directory, which for the tests is the
// repository: programs running side by side would write one pair of files,
// each write racing another's, and would overwrite the save of whoever
// plays from the same tree. Each program runs instead in a directory of its
// own that links every other entry of the one it was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class OwnWorkingDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        // The child of a death test starts again from the first directory
        // and is ended without a tear-down, which would leave this behind.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
        started = fs::current_path();
        dir = std::make_unique<TempDir>();
        for (const fs::directory_entry& entry : fs::directory_iterator(started)) {
            const fs::path name = entry.path().filename();
            if (name != "user") fs::create_symlink(entry.path(), fs::path(dir->Path()) / name);
        }
        fs::current_path(dir->Path());
    }
    void TearDown() override {
        if (!dir) return;
        std::error_code ignored;
        fs::current_path(started, ignored);
        dir.reset();
    }

private:
    fs::path started;
    std::unique_ptr<TempDir> dir;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OwnWorkingDirectory);

}  // namespace
