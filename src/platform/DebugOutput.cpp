/*
 * Hands developer text to a replaceable sink; null text or an empty sink drops it silently.
 */
#include "platform/DebugOutput.h"

#include <cstdio>

namespace DebugOutput {

std::function<void(const char* text)> Sink = [](const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
};

void Write(const char* text) {
    if (text && Sink) Sink(text);
}

}  // namespace DebugOutput
