#include "app/GameIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>
#include <vector>

#include "app/DataFile.h"
#include "app/Log.h"

namespace {

const char kSaveDirectory[] = "user/";
const char kSaveFileName[] = "save";

// Keys and values are separated by spaces and entries by carriage returns
// with no escape, and reading drops every line feed: any of the three inside
// a key or a string value would split it and shift every later entry.
bool FitsFormat(const std::string& text) { return text.find_first_of(" \r\n") == std::string::npos; }

bool KeyRefused(const std::string& key) {
    if (!FitsFormat(key)) {
        Log::Write("Key refused: a key may not hold a space, carriage return or line feed.");
        return true;
    }
    // Written first, such a key would make the whole file read back as
    // scrambled text, that is as garbage.
    if (BeginsWithScrambleMarker(key)) {
        Log::Write("Key refused: a key may not begin with the scramble marker.");
        return true;
    }
    return false;
}

bool StringRefused(const std::string& key, const std::string& value) {
    if (KeyRefused(key)) return true;
    if (FitsFormat(value)) return false;
    Log::Write("Value of " + key + " refused: a text may not hold a space, carriage return or line feed.");
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself survive a power cut; where the system cannot sync a
// directory the file is still whole, only perhaps the older one.
void SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsAllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The longest decimal number at the start of the text; false when there is
// none or it lies outside the float range (the entry then stays a string).
bool ParseFloatPrefix(std::string_view text, float& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    float value = 0.0f;
    std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

GameIO* GameIO::GetInstance() {
    static GameIO instance;
    return &instance;
}

GameIO::GameIO() : GameIO(kSaveDirectory, kSaveFileName) {}

GameIO::GameIO(const std::string& directory, const std::string& fileName)
    : directory(directory), fileName(fileName), filePath(directory + fileName) {}

namespace {

// Fills a map from entries in file order, a later entry winning over an
// earlier one with its key. Sorted first, the entries go in at the map's end
// in constant time each, where one by one each insertion would walk the tree.
template <typename T>
void FillInKeyOrder(std::map<std::string, T>& map, std::vector<std::pair<std::string, T>>& entries) {
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // A file the game wrote is in key order already.
    if (!std::is_sorted(entries.begin(), entries.end(), byKey))
        std::stable_sort(entries.begin(), entries.end(), byKey);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
        map.emplace_hint(map.end(), std::move(entries[i].first), std::move(entries[i].second));
    }
}

}  // namespace

bool GameIO::Load() {
    Log::Write("Starting loading settings.");
    // Unscrambled before the line feeds go: a scrambled byte may well be one.
    std::string text = ReadDataFile(filePath);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    if (text.empty()) {
        Log::Write("Settings file empty. No settings loaded.");
        return false;
    }
    std::replace(text.begin(), text.end(), '\r', ' ');

    boolValues.clear();
    intValues.clear();
    floatValues.clear();
    stringValues.clear();

    // Tokens are taken straight from the text in pairs, so a file of any size
    // costs one pass plus the map insertions.
    const std::string_view all(text);
    size_t position = 0;
    auto nextToken = [&](std::string_view& token) {
        if (position > all.size()) return false;
        size_t space = all.find(' ', position);
        if (space == std::string_view::npos) space = all.size();
        token = all.substr(position, space - position);
        position = space + 1;
        return true;
    };

    std::vector<std::pair<std::string, bool>> bools;
    std::vector<std::pair<std::string, int32_t>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::string>> strings;
    std::string_view keyText, value;
    while (nextToken(keyText)) {
        if (!nextToken(value)) {
            Log::Write("Settings file ends with a key that has no value; the key was ignored.");
            break;
        }
        std::string key(keyText);
        if (KeyRefused(key)) continue;
        float floatValue;
        int32_t intValue;
        if (value == "true" || value == "TRUE") {
            bools.emplace_back(std::move(key), true);
        } else if (value == "false" || value == "FALSE") {
            bools.emplace_back(std::move(key), false);
        } else if (value.find('.') != std::string_view::npos) {
            if (ParseFloatPrefix(value, floatValue))
                floats.emplace_back(std::move(key), floatValue);
            else
                strings.emplace_back(std::move(key), std::string(value));
        } else if (IsAllDigits(value) &&
                   std::from_chars(value.data(), value.data() + value.size(), intValue).ec == std::errc()) {
            ints.emplace_back(std::move(key), intValue);
        } else {
            strings.emplace_back(std::move(key), std::string(value));
        }
    }

    FillInKeyOrder(boolValues, bools);
    FillInKeyOrder(intValues, ints);
    FillInKeyOrder(floatValues, floats);
    FillInKeyOrder(stringValues, strings);

    Log::Write("Settings loaded successfully.");
    return true;
}

bool GameIO::HasBool(const std::string& key) const { return boolValues.count(key) != 0; }
bool GameIO::HasInt(const std::string& key) const { return intValues.count(key) != 0; }
bool GameIO::HasFloat(const std::string& key) const { return floatValues.count(key) != 0; }
bool GameIO::HasString(const std::string& key) const { return stringValues.count(key) != 0; }

bool GameIO::GetBool(const std::string& key) const {
    auto it = boolValues.find(key);
    return it == boolValues.end() ? false : it->second;
}

int GameIO::GetInt(const std::string& key) const {
    auto it = intValues.find(key);
    return it == intValues.end() ? -1 : it->second;
}

float GameIO::GetFloat(const std::string& key) const {
    auto it = floatValues.find(key);
    return it == floatValues.end() ? 0.0f : it->second;
}

std::string GameIO::GetString(const std::string& key) const {
    auto it = stringValues.find(key);
    return it == stringValues.end() ? std::string() : it->second;
}

void GameIO::SetBool(const std::string& key, bool value, bool saveNow) {
    SettingValue record(key, "bool");
    record.boolValue = value;
    if (StoreValue(record) && saveNow) WriteFile();
}

void GameIO::SetInt(const std::string& key, int value, bool saveNow) {
    SettingValue record(key, "int");
    record.intValue = value;
    if (StoreValue(record) && saveNow) WriteFile();
}

void GameIO::SetFloat(const std::string& key, float value, bool saveNow) {
    SettingValue record(key, "float");
    record.floatValue = value;
    if (StoreValue(record) && saveNow) WriteFile();
}

void GameIO::SetString(const std::string& key, const std::string& value, bool saveNow) {
    SettingValue record(key, "string");
    record.stringValue = value;
    if (StoreValue(record) && saveNow) WriteFile();
}

bool GameIO::StoreValue(const SettingValue& value) {
    const std::string& key = value.key;
    if (value.typeName == "bool") {
        if (KeyRefused(key)) return false;
        boolValues[key] = value.boolValue;
        for (SettingValue& pending : backlog)
            if (pending.key == key) pending.boolValue = value.boolValue;
    } else if (value.typeName == "int") {
        if (KeyRefused(key)) return false;
        intValues[key] = value.intValue;
        for (SettingValue& pending : backlog)
            if (pending.key == key) pending.intValue = value.intValue;
    } else if (value.typeName == "float") {
        if (KeyRefused(key)) return false;
        floatValues[key] = value.floatValue;
        for (SettingValue& pending : backlog)
            if (pending.key == key) pending.floatValue = value.floatValue;
    } else if (value.typeName == "string") {
        if (StringRefused(key, value.stringValue)) return false;
        stringValues[key] = value.stringValue;
        for (SettingValue& pending : backlog)
            if (pending.key == key) pending.stringValue = value.stringValue;
    } else {
        return false;
    }
    return true;
}

bool GameIO::ApplyValues(const std::vector<SettingValue>& values) {
    for (const SettingValue& value : values) StoreValue(value);
    return WriteFile();
}

void GameIO::QueueBacklog(const SettingValue& value) {
    if (value.typeName == "string" ? StringRefused(value.key, value.stringValue) : KeyRefused(value.key)) return;
    backlog.erase(std::remove_if(backlog.begin(), backlog.end(),
                                 [&](const SettingValue& pending) { return pending.key == value.key; }),
                  backlog.end());
    backlog.push_back(value);
}

std::vector<SettingValue> GameIO::TakeBacklog() {
    std::vector<SettingValue> pending;
    pending.swap(backlog);
    return pending;
}

void GameIO::ProcessBacklog() { ApplyValues(TakeBacklog()); }

bool GameIO::SaveCurrent() { return WriteFile(); }

bool GameIO::WriteFile() {
    if (!directory.empty() && !IsDirectory(directory)) {
        Log::Write("'user' directory path not found. Creating folder: " + directory);
        if (::mkdir(directory.c_str(), 0777) != 0) {
            const char* reason = "";
            if (errno == ENOENT || errno == ENOTDIR) reason = "ERROR_PATH_NOT_FOUND";
            else if (errno == EEXIST) reason = "ERROR_ALREADY_EXISTS";
            Log::Write("Error creating directory at filepath " + directory + ": " + reason);
            return false;
        }
    }

    std::string text;
    {
        std::lock_guard<std::mutex> lock(boolLock);
        for (const auto& entry : boolValues) text += entry.first + (entry.second ? " true\r" : " false\r");
    }
    {
        std::lock_guard<std::mutex> lock(floatLock);
        char number[64];
        for (const auto& entry : floatValues) {
            std::snprintf(number, sizeof number, "%f", static_cast<double>(entry.second));
            text += entry.first + " " + number + "\r";
        }
    }
    {
        std::lock_guard<std::mutex> lock(intLock);
        for (const auto& entry : intValues) text += entry.first + " " + std::to_string(entry.second) + "\r";
    }
    {
        std::lock_guard<std::mutex> lock(stringLock);
        for (const auto& entry : stringValues) text += entry.first + " " + entry.second + "\r";
    }
    if (!text.empty()) text.pop_back();

    if (!ReplaceFile(text)) return false;
    lastWriteTime = static_cast<int64_t>(std::time(nullptr));
    return true;
}

// The new text goes to a file beside the old one and is renamed over it only
// once it is on disk, so a crash at any moment leaves one whole file.
bool GameIO::ReplaceFile(const std::string& text) {
    const std::string tempPath = filePath + ".tmp";
    // Made afresh and never through a link planted at its name, which would
    // carry the write out of the directory.
    ::unlink(tempPath.c_str());
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Write("Unable to open file at " + filePath);
        return false;
    }
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0) written = false;
    if (!written || ::rename(tempPath.c_str(), filePath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        Log::Write("Unable to write file at " + filePath + ".");
        return false;
    }
    SyncDirectory(directory);
    return true;
}

void GameIO::Erase() {
    boolValues.clear();
    intValues.clear();
    floatValues.clear();
    stringValues.clear();
    // Values queued in the old game must not reach the new one at shutdown.
    backlog.clear();
    // Without the directory there is no file to empty either.
    if (directory.empty() || IsDirectory(directory)) ReplaceFile(std::string());
}

bool GameIO::HasLastState() const {
    struct stat info;
    return stat(filePath.c_str(), &info) == 0 && !GetInstance()->GetString("lastState").empty();
}

std::string GameIO::KeyName(int index) {
    static const char* const names[] = {
        "TAPE_FOREST",          "TAPE_ROAD",
        "TAPE_COAST",           "TAPE_ARBORETUM",
        "TAPE_FIELD",           "TAPE_STREAM",
        "TAPE_ORIENTATION",     "TAPE_TRAIN",
        "TAPE_CAVE",            "TAPE_MOUNTAIN",
        "TAPE_TUNDRA",          "TAPE_ICE",
        "TAPE_ALPHA",           "TAPE_BETA",
        "TAPE_GAMMA",           "TAPE_DRUV",
        "INVENTORY_GEMS",       "INVENTORY_SMALL_COGS",
        "INVENTORY_MEDIUM_COGS", "INVENTORY_LARGE_COGS",
        "INVENTORY_LIGHTBULBS", "INVENTORY_LENSES",
        "INVENTORY_WRENCHES",   "INSTRUCTIONGIVEN_COLLECTION",
        "INSTRUCTIONGIVEN_TAPE", "INSTRUCTIONGIVEN_FACTORY",
        "INSTRUCTIONGIVEN_INVENTORY", "INSTRUCTIONGIVEN_MAP",
    };
    const int count = static_cast<int>(sizeof names / sizeof names[0]);
    return index >= 0 && index < count ? names[index] : std::string();
}

bool GetSavedBool(const std::string& key) { return GameIO::GetInstance()->GetBool(key); }

std::string GetSavedString(const std::string& key) { return GameIO::GetInstance()->GetString(key); }

void SetSavedBool(const std::string& key, bool value) { GameIO::GetInstance()->SetBool(key, value, true); }

void SetSavedString(const std::string& key, const std::string& value, bool saveNow) {
    GameIO::GetInstance()->SetString(key, value, saveNow);
}

bool ApplySavedValues(const std::vector<SettingValue>& values) { return GameIO::GetInstance()->ApplyValues(values); }
