/*
 * Builds a test's own res folder out of symbolic links, walking into a folder only where the test
 * needs a real one.
 */
#include "support/ShippedResources.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

void Mirror(const fs::path& shipped, const fs::path& own, const std::string& below,
            const std::set<std::string>& ownFolders, const std::set<std::string>& left) {
    fs::create_directories(own);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        const std::string path = below.empty() ? name : below + "/" + name;
        // Tested before anything is made. An entry inside a folder is reached only if each folder
        // above it is in ownFolders; otherwise the whole folder is one link and the entry shows
        // through it.
        if (left.count(path)) continue;
        // A real folder here means that removing an entry removes a link and not the shipped file.
        if (ownFolders.count(path))
            Mirror(entry.path(), own / name, path, ownFolders, left);
        else if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), own / name);
        else
            fs::create_symlink(entry.path(), own / name);
    }
}

}  // namespace

void LinkShippedResources(const std::string& dir, const std::set<std::string>& ownFolders,
                          const std::set<std::string>& left) {
    Mirror(fs::path(HARROWTONE_SOURCE_DIR) / "res", fs::path(dir) / "res", "", ownFolders, left);
}
