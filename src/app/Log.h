#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The optional "-log" file: one time-stamped line per message, the file
// opened and closed for each line so it is complete even after a crash.
class Log {
public:
    static void Open();
    static bool Write(const std::string& message);
    static void WriteSystemInfo();
    // While set, lines written on the calling thread are appended to held
    // instead of the file, for work spread over threads whose lines must
    // still appear in order; null ends it. Returns the previous setting.
    static std::vector<std::string>* HoldLinesOfThisThread(std::vector<std::string>* held);

    // The path of this run's file (directory + name); fixed by Open.
    static std::string FilePath();
    // Tests point the log somewhere else; the game keeps the working directory.
    static void SetDirectory(const std::string& directory);
};

// A text from elsewhere (a library's error, a parser's warning) made to end
// a log line: trailing blanks dropped and a full stop added when it has none.
std::string AsSentence(const std::string& text);

// A value read from a file or a store, as a log line quotes it: cut after
// kLoggedValueLimit bytes (never inside a UTF-8 character) with "..." added,
// and control characters shown as '?'. A damaged or hand-edited value can
// then neither flood the log nor break its line, which still ends in the
// caller's full stop.
const size_t kLoggedValueLimit = 200;
std::string LogValue(const std::string& value);

// A float as a file would have written it: "12.7", not "12.700000".
std::string LogNumber(float value);

// A second sink whose messages go nowhere.
void DebugLog(const std::string& message);

std::string FormatUnsigned(uint32_t value);
std::string FormatUnsigned64(uint64_t value);

// True when the running system's version is at least major.minor with the
// given service pack. Only a Windows kernel answers yes; see SystemInfo.
bool IsOsVersionAtLeast(unsigned major, unsigned minor, unsigned servicePackMajor);
