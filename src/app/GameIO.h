#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/SettingValue.h"

// The save store: typed key/value pairs held in memory and in one short text
// file. Every write is synchronous and replaces the whole file, so callers
// that change several values at once pass them as one list.
//
// On disk each entry is key, a space and the value; entries are separated by
// a single carriage return. The format has no escape, so keys and string
// values holding a space, a carriage return or a line feed are refused.
class GameIO {
public:
    static GameIO* GetInstance();

    // The game keeps "user/" + "save" under the working directory; tests give
    // a directory of their own (ending in '/').
    GameIO();
    GameIO(const std::string& directory, const std::string& fileName);
    virtual ~GameIO() = default;
    GameIO(const GameIO&) = delete;
    GameIO& operator=(const GameIO&) = delete;

    // Replaces the maps with the file's entries. A missing or empty file keeps
    // what the maps hold and gives false.
    bool Load();

    bool HasBool(const std::string& key) const;
    bool HasInt(const std::string& key) const;
    bool HasFloat(const std::string& key) const;
    bool HasString(const std::string& key) const;

    // Absent keys give false, -1, 0.0 and the empty string.
    bool GetBool(const std::string& key) const;
    int GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;

    // A queued record with the same key takes the new value too, so the write
    // at shutdown cannot bring an older one back.
    void SetBool(const std::string& key, bool value, bool saveNow);
    void SetInt(const std::string& key, int value, bool saveNow);
    void SetFloat(const std::string& key, float value, bool saveNow);
    void SetString(const std::string& key, const std::string& value, bool saveNow);

    // Stores every record as the setters would and writes the file once.
    bool ApplyValues(const std::vector<SettingValue>& values);

    // Kept back until shutdown; the maps do not see it before then. A record
    // queued again under the same key replaces the earlier one.
    void QueueBacklog(const SettingValue& value);
    virtual void ProcessBacklog();

    bool SaveCurrent();
    bool WriteFile();
    // A new game: no values, no queued values, an empty file.
    void Erase();

    bool HasLastState() const;
    // Writes never leave the calling thread.
    bool IsSaveThreadIdle() const { return true; }

    static std::string KeyName(int index);

    const std::string& GetFilePath() const { return filePath; }
    // Seconds since 1970 of the last successful WriteFile, 0 before the
    // first one of the run.
    int64_t GetLastWriteTime() const { return lastWriteTime; }
    // Test seam: how long ago the last write was is otherwise wall time.
    void SetLastWriteTime(int64_t seconds) { lastWriteTime = seconds; }

protected:
    // The setters' work without the write; false when the record was refused.
    bool StoreValue(const SettingValue& value);
    std::vector<SettingValue> TakeBacklog();

    std::string directory;
    std::string fileName;
    std::string filePath;

private:
    bool ReplaceFile(const std::string& text);

    std::map<std::string, bool> boolValues;
    std::map<std::string, int32_t> intValues;
    std::map<std::string, float> floatValues;
    std::map<std::string, std::string> stringValues;
    mutable std::mutex boolLock;
    mutable std::mutex intLock;
    mutable std::mutex floatLock;
    mutable std::mutex stringLock;
    std::vector<SettingValue> backlog;
    int64_t lastWriteTime = 0;
};

// Shorthands on the save store.
bool GetSavedBool(const std::string& key);
std::string GetSavedString(const std::string& key);
void SetSavedBool(const std::string& key, bool value);  // written at once
void SetSavedString(const std::string& key, const std::string& value, bool saveNow);
bool ApplySavedValues(const std::vector<SettingValue>& values);
