#pragma once

// Offers the user a diagnostic file when the program dies of a fatal error.
// The application name is both the dump's base name and the caption of
// every box.
void InstallCrashDump(const char* appName);

// Runs when a fatal signal arrives: asks the user, writes the dump into the
// temporary directory and reports the outcome. Returns 1 after a dump was
// saved, else 0.
int CrashDumpFilter(int signal);

// Hands the crash to the Steam client's own dump writer first.
void SteamDumpTranslator(unsigned int code, void* exceptionInfo);

// The application name given to InstallCrashDump, or null.
const char* CrashDumpAppName();
