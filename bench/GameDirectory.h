#pragma once
// A working directory of its own whose res/ is the repository's, for the
// benchmarks that run the game in-process: what it writes at shutdown lands
// there, and the directory goes with the object.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "RepositoryRoot.h"

class GameDirectory {
public:
    explicit GameDirectory(const std::string& prefix) {
        if (!EnterRepositoryRoot()) return;
        root = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::create_directory_symlink(root / "res", dir / "res", ec);
        std::filesystem::current_path(dir, ec);
        ok = !ec;
    }
    // Back where it started: the next one must find the repository again.
    ~GameDirectory() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::current_path(root, ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    GameDirectory(const GameDirectory&) = delete;
    GameDirectory& operator=(const GameDirectory&) = delete;

    bool ok = false;

private:
    std::filesystem::path root;
    std::filesystem::path dir;
};
