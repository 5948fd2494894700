/*
 * Sends the game's log into a temporary directory and reads it back from the file on each call, so
 * nothing is cached between calls. Text gives the raw file, and Messages splits it at the time
 * stamps. The destructor runs the convention check over those messages before it restores the
 * global logging state.
 */
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/AppGlobals.h"
#include "app/Log.h"

namespace {

// The texts the game's design fixes, which end in a name, a path or a
// library's error text rather than a full stop.
const char* const kFixedTextsEndingInAValue[] = {
    "New State set as current State in StateManager: ",
    "'user' directory path not found. Creating folder: ",
    "Error creating directory at filepath ",
    "Unable to open file at ",
    "Unable to run initialize method!",
    "SDL_Init Error: ",
    "SDL_mixer could not initialize! SDL_mixer Error: ",
    "SDL_CreateWindow Error: ",
    "SDL_GL_CreateContext Error: ",
    "SDL_CreateRenderer Error: ",
    "SDL_SetWindowDisplayMode Error: ",
    "Setting screen resolution to ",
    "Actual screen resolution: ",
    "GLEW Error: ",
    "OpenGL error: ",
    "\n// SYSTEM INFO //",
    "OS Version: ",
    "GPU vendor: ",
    "GPU renderer: ",
    "GPU version: ",
    "Physical memory: ",
    "CPU count: ",
    "CPU type: ",
    "/////////////////\n",
};

}  // namespace

bool KeepsLogConvention(const std::string& message) {
    for (const char* fixed : kFixedTextsEndingInAValue)
        if (message.rfind(fixed, 0) == 0) return true;
    // An empty message breaks the convention, and testing for it first keeps back() off an empty
    // string.
    return !message.empty() && message.back() == '.';
}

LogCapture::LogCapture(bool checkConventions) : saved(LoggingEnabled), checkConventions(checkConventions) {
    LoggingEnabled = true;
    Log::SetDirectory(dir.Path() + "/");
    Log::Open();
}

LogCapture::~LogCapture() {
    // This has to come before SetDirectory below, since Messages finds the file through
    // Log::FilePath(). ADD_FAILURE does not stop the loop, so each offending message is reported.
    if (checkConventions)
        for (const std::string& message : Messages())
            if (!KeepsLogConvention(message)) ADD_FAILURE() << "Log line without a full stop: " << message;
    LoggingEnabled = saved;
    Log::SetDirectory("");
}

std::string LogCapture::Text() const {
    return FileExists(Log::FilePath()) ? ReadWholeFile(Log::FilePath()) : "";
}

bool LogCapture::Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

std::vector<std::string> LogCapture::Messages() const {
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d --- )");
    std::vector<std::string> messages;
    std::istringstream in(Text());
    std::string line;
    // A line without a stamp continues the message before it; ahead of the first stamp it is
    // dropped. A message that starts with a line feed, such as the system info heading, leaves an
    // empty rest after its stamp and regains its text from the next line, so it still matches its
    // fixed text.
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_search(line, match, stamp))
            messages.push_back(match.suffix());
        else if (!messages.empty())
            messages.back() += "\n" + line;
    }
    return messages;
}
