#include "support/LogCapture.h"

#include "app/AppGlobals.h"
#include "app/Log.h"

LogCapture::LogCapture() : saved(LoggingEnabled) {
    LoggingEnabled = true;
    Log::SetDirectory(dir.Path() + "/");
    Log::Open();
}

LogCapture::~LogCapture() {
    LoggingEnabled = saved;
    Log::SetDirectory("");
}

std::string LogCapture::Text() const {
    return FileExists(Log::FilePath()) ? ReadWholeFile(Log::FilePath()) : "";
}

bool LogCapture::Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
