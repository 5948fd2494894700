/*
 * Writes the log file and supplies the helpers that format values for its lines. Write either
 * appends to the calling thread's held list or, under a mutex, opens the file, adds one stamped
 * line and closes it again. Open has to come before the first line, because it changes the file
 * name that every later Write uses. The system report goes through Write like any other message,
 * and its GPU lines need a current GL context to have content.
 */
#include "app/Log.h"

#include <GL/glew.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "app/AppGlobals.h"
#include "platform/SystemInfo.h"

namespace {
std::string g_logDirectory;
std::string g_logFileName = "_log";
// The resource loader's worker logs too; one line must never interleave
// with another.
std::mutex g_logMutex;
// One pointer per thread and not owned: the list must outlive the holding, and other threads keep
// writing to the file.
thread_local std::vector<std::string>* t_heldLines = nullptr;

std::string LocalTimeStamp() {
    char buffer[80];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills a local struct, so threads that log at once do not share a result
    // buffer.
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H-%M-%S", &local);
    return buffer;
}

std::string GlString(GLenum name) {
    // glGetString is answered by any context; without one it gives null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

const char* ProcessorTypeName(uint32_t type) {
    switch (type) {
        case 386: return "PROCESSOR_INTEL_386";
        case 486: return "PROCESSOR_INTEL_486";
        case 586: return "PROCESSOR_INTEL_PENTIUM";
        case 2200: return "PROCESSOR_INTEL_IA64";
        case 8664: return "PROCESSOR_AMD_X8664";
        default: return "";
    }
}

std::string WindowsName() {
    struct Entry { unsigned major, minor, sp; const char* name; };
    // Ordered newest first, because the first row the system reaches wins: 6.1 with service pack 1
    // fails the 6.3 and 6.2 rows and stops at "Windows 7 SP1".
    static const Entry table[] = {
        {6, 3, 0, "Windows 8.1"},      {6, 2, 0, "Windows 8.0"},
        {6, 1, 1, "Windows 7 SP1"},    {6, 1, 0, "Windows 7"},
        {6, 0, 2, "Windows Vista SP2"}, {6, 0, 1, "Windows Vista SP1"},
        {6, 0, 0, "Windows Vista"},    {5, 1, 3, "Windows XP SP3"},
        {5, 1, 2, "Windows XP SP2"},   {5, 1, 1, "Windows XP SP1"},
        {5, 1, 0, "Windows XP"},
    };
    for (const Entry& e : table)
        if (IsOsVersionAtLeast(e.major, e.minor, e.sp)) return e.name;
    return std::string();
}
}  // namespace

void Log::SetDirectory(const std::string& directory) { g_logDirectory = directory; }

std::string Log::FilePath() { return g_logDirectory + g_logFileName; }

void Log::Open() {
    if (!LoggingEnabled) return;
    g_logFileName = "_log" + LocalTimeStamp();
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (FILE* f = std::fopen(FilePath().c_str(), "w")) std::fclose(f);
}

// Handing the returned pointer back in afterwards restores the outer list, so holdings can nest.
std::vector<std::string>* Log::HoldLinesOfThisThread(std::vector<std::string>* held) {
    std::vector<std::string>* previous = t_heldLines;
    t_heldLines = held;
    return previous;
}

bool Log::Write(const std::string& message) {
    if (message.empty() || !LoggingEnabled) return false;
    // Held lines are bare messages without a time stamp; true here means the line was taken, not
    // that it is on disk.
    if (t_heldLines) {
        t_heldLines->push_back(message);
        return true;
    }
    std::lock_guard<std::mutex> lock(g_logMutex);
    FILE* f = std::fopen(FilePath().c_str(), "a");
    if (!f) return false;
    // Stamped inside the lock, so the stamps are taken in the same order as the lines reach the
    // file.
    std::string line = LocalTimeStamp() + " --- " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    return true;
}

void Log::WriteSystemInfo() {
    // Not Windows: the system names itself instead of the version table.
    std::string osName = WindowsName();
    if (osName.empty()) osName = SystemInfo::OperatingSystemName();
    Write("\n// SYSTEM INFO //");
    Write("OS Version: " + osName);
    Write("GPU vendor: " + GlString(GL_VENDOR));
    Write("GPU renderer: " + GlString(GL_RENDERER));
    Write("GPU version: " + GlString(GL_VERSION));
    // Shifting by 10 divides by 1024: 8589934592 bytes are shown as 8388608kb.
    Write("Physical memory: " + FormatUnsigned64(SystemInfo::PhysicalMemoryBytes() >> 10) + "kb");
    Write("CPU count: " + FormatUnsigned(SystemInfo::ProcessorCount()));
    Write(std::string("CPU type: ") + ProcessorTypeName(SystemInfo::ProcessorType()));
    Write("/////////////////\n");
}

std::string AsSentence(const std::string& text) {
    std::string sentence = text;
    while (!sentence.empty() && std::isspace(static_cast<unsigned char>(sentence.back()))) sentence.pop_back();
    // Empty or all-blank text comes out as a single full stop.
    if (sentence.empty() || sentence.back() != '.') sentence += '.';
    return sentence;
}

std::string LogNumber(float value) {
    std::string text = std::to_string(value);
    // Only a text with a point is trimmed, so "inf" passes unchanged. "3.000000" first becomes
    // "3." and then "3".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string LogValue(const std::string& value) {
    size_t length = value.size();
    if (length > kLoggedValueLimit) {
        length = kLoggedValueLimit;
        // Back to the first byte of the character the cut falls in.
        while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80) --length;
    }
    std::string shown = value.substr(0, length);
    // Compared as unsigned, since the bytes of a UTF-8 character are 0x80 and up and would count
    // as negative in a signed char.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (length < value.size()) shown += "...";
    return shown;
}

void DebugLog(const std::string&) {}

std::string FormatUnsigned(uint32_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%" PRIu32, value);
    return buffer;
}

std::string FormatUnsigned64(uint64_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%" PRIu64, value);
    return buffer;
}

bool IsOsVersionAtLeast(unsigned major, unsigned minor, unsigned servicePackMajor) {
    unsigned m, n, sp;
    SystemInfo::WindowsVersion(m, n, sp);
    // Major 0 stands for no Windows version and fails every query.
    if (m == 0) return false;
    // A lower part counts only when the parts above it are equal: 6.2 without a service pack still
    // satisfies 6.1 with service pack 1.
    if (m != major) return m > major;
    if (n != minor) return n > minor;
    return sp >= servicePackMajor;
}
