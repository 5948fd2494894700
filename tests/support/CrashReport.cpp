#include "support/CrashReport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The shell reads the path as one word, whatever it holds.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string CrashReport(const std::string& dumpPath, const std::string& binary) {
    std::ifstream file(dumpPath, std::ios::binary);
    if (!file) return std::string();
    std::stringstream content;
    content << file.rdbuf();
    const std::string dump = content.str();
    if (dump.empty()) return std::string();

    // backtrace_symbols_fd writes a frame of a function the binary does not
    // export as "<binary>(+0x<offset>)[<address>]", and as "<binary>[<address>]"
    // when the binary is not position-independent (the sanitized build's),
    // whose addresses are those addr2line reads.
    std::string offsets;
    std::istringstream lines(dump);
    const std::string marker = binary + "(+0x";
    const std::string fixedMarker = binary + "[0x";
    for (std::string line; std::getline(lines, line);) {
        const bool fixed = line.rfind(fixedMarker, 0) == 0;
        if (!fixed && line.rfind(marker, 0) != 0) continue;
        const size_t start = fixed ? fixedMarker.size() - 2 : marker.size() - 2;
        const size_t end = line.find(fixed ? ']' : ')', start);
        if (end == std::string::npos) continue;
        const std::string offset = line.substr(start, end - start);
        if (offset.find_first_not_of("0123456789abcdefx") != std::string::npos) continue;
        offsets += " " + offset;
    }
    std::string report = dump;
    if (offsets.empty()) return report;
    const std::string command = "addr2line -C -f -i -p -e " + Quoted(binary) + offsets + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        report += "The game's own frames:\n";
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) report.append(buffer, got);
        pclose(pipe);
    }
    return report;
}
