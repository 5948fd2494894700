#pragma once
#include <functional>

// The debugger's output channel: texts meant for a developer watching the
// process, never for the log file. This platform has no debugger channel,
// so the texts go to standard error unless the sink is replaced (tests
// record them).
namespace DebugOutput {

extern std::function<void(const char* text)> Sink;

// Sends the text as it is; no line feed is added.
void Write(const char* text);

}  // namespace DebugOutput
