#pragma once
// Benchmarks may start anywhere under the repository (build-*/bench/); the
// content paths are relative to its root.
#include <filesystem>
#include <system_error>
#include <vector>

inline bool EnterRepositoryRoot() {
    std::vector<std::filesystem::path> starts = {std::filesystem::current_path()};
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) starts.push_back(exe.parent_path());
    for (auto dir : starts) {
        for (int up = 0; up < 6 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "res/manifest.json")) {
                std::filesystem::current_path(dir);
                return true;
            }
        }
    }
    return false;
}
