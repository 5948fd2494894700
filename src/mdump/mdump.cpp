#include "mdump/mdump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CrashHandler.h"
#include "platform/steam_api.h"

namespace {
char* m_szAppName = nullptr;

const char kQuestion[] = "Something bad happened in your program, would you like to save a diagnostic file?";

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

// Runs inside the signal handler: no allocation and no stdio.
int CrashDumpFilter(int signal) {
    const char* appName = m_szAppName ? m_szAppName : "";
    static char path[1024];
    CrashHandler::FixedText text;

    // The dump is written before anyone is asked: asking may fail or never
    // be answered, and the process state it records is only getting worse.
    int fd = -1;
    int error = ENAMETOOLONG;
    if (CrashHandler::DumpPath(appName, path, sizeof path)) {
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        error = errno;
    } else {
        path[0] = '\0';
    }
    bool saved = false;
    if (fd >= 0) {
        saved = CrashHandler::WriteDump(fd, signal) && fsync(fd) == 0;
        error = errno;
        close(fd);
    }

    const CrashHandler::Answer answer = CrashHandler::AskYesNo(appName, kQuestion);
    if (answer == CrashHandler::Answer::No) {
        if (fd >= 0) unlink(path);
        return 0;
    }

    if (fd < 0)
        text.Add("Failed to create dump file '").Add(path).Add("' (error ").Add(static_cast<long>(error)).Add(")");
    else if (!saved)
        text.Add("Failed to save dump file to '").Add(path).Add("' (error ").Add(static_cast<long>(error)).Add(")");
    else
        text.Add("Saved dump file to '").Add(path).Add("'");
    // Unanswered, the outcome still goes where the user may find it.
    if (answer == CrashHandler::Answer::Yes)
        CrashHandler::ShowMessage(appName, text.Get());
    else
        CrashHandler::WriteToStandardError(appName, text.Get());
    return saved ? 1 : 0;
}
