#include "mdump/mdump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/CrashHandler.h"
#include "platform/steam_api.h"

namespace {
char* m_szAppName = nullptr;

void OnFatalSignal(int signal) {
    SteamDumpTranslator(static_cast<unsigned int>(signal), nullptr);
    CrashDumpFilter(signal);
}
}  // namespace

const char* CrashDumpAppName() { return m_szAppName; }

void InstallCrashDump(const char* appName) {
    if (m_szAppName != nullptr) {
        std::fprintf(stderr, "Assertion failed: m_szAppName==NULL, file src/mdump\n");
        std::abort();
    }
    m_szAppName = strdup(appName);
    CrashHandler::InstallFatalSignalHandlers(OnFatalSignal);
}

void SteamDumpTranslator(unsigned int code, void* exceptionInfo) {
    SteamAPI_WriteMiniDump(code, exceptionInfo, 0);
}

int CrashDumpFilter(int signal) {
    const std::string appName = m_szAppName ? m_szAppName : "";
    const std::string path = CrashHandler::TemporaryDirectory() + appName + ".dmp";

    if (!CrashHandler::AskYesNo(appName,
                                "Something bad happened in your program, would you like to save a diagnostic file?"))
        return 0;

    char text[600];
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::snprintf(text, sizeof text, "Failed to create dump file '%s' (error %d)", path.c_str(), errno);
        CrashHandler::ShowMessage(appName, text);
        return 0;
    }
    int result = 0;
    if (CrashHandler::WriteDump(fd, signal) && fsync(fd) == 0) {
        std::snprintf(text, sizeof text, "Saved dump file to '%s'", path.c_str());
        result = 1;
    } else {
        std::snprintf(text, sizeof text, "Failed to save dump file to '%s' (error %d)", path.c_str(), errno);
    }
    close(fd);
    CrashHandler::ShowMessage(appName, text);
    return result;
}
