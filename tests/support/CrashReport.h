#pragma once
#include <string>

// What a game that died of a signal left behind, made readable while the
// binary it ran is still there: the dump its crash handler wrote, followed
// by each frame of the game's own code named by function, file and line.
// A CI log is all that is left of a run, so the names must be in it. Empty
// when there is no dump.
std::string CrashReport(const std::string& dumpPath, const std::string& binary);
