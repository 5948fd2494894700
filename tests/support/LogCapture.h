#pragma once
#include <string>

#include "support/TempDir.h"

// Turns the log on into a fresh temporary directory for the object's
// lifetime, then puts the logging switch back as it was. As a fixture
// member it is best declared last: it then starts after the other members
// and ends before them, as SetUp and TearDown would.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far; empty when nothing was.
    std::string Text() const;
    bool Contains(const std::string& part) const;

private:
    TempDir dir;
    bool saved;
};
