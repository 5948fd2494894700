#pragma once
#include <string>
#include <vector>

#include "support/TempDir.h"

// Turns the log on into a fresh temporary directory for the object's
// lifetime, then puts the logging switch back as it was. As a fixture
// member it is best declared last: it then starts after the other members
// and ends before them, as SetUp and TearDown would.
//
// When it ends it fails the test for every captured message that breaks the
// log's convention: a short sentence ending in a full stop, unless it is one
// of the game's fixed texts that end in a value (KeepsLogConvention).
class LogCapture {
public:
    // checkConventions false: for tests that log made-up messages themselves.
    explicit LogCapture(bool checkConventions = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far; empty when nothing was.
    std::string Text() const;
    bool Contains(const std::string& part) const;
    // The messages written so far, each without its time stamp; a message
    // that held line feeds comes back whole.
    std::vector<std::string> Messages() const;

private:
    TempDir dir;
    bool saved;
    bool checkConventions;
};

bool KeepsLogConvention(const std::string& message);
