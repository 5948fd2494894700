#pragma once
#include <cstdint>
#include <string>

// What the log's system block needs to know about the machine, from the
// queries this platform has (uname, sysconf).
namespace SystemInfo {
// Operating system name and release, e.g. "Linux 6.1.0-18-amd64".
std::string OperatingSystemName();
// Version triple of a Windows kernel; 0.0.0 on every other system.
void WindowsVersion(unsigned& major, unsigned& minor, unsigned& servicePack);
uint64_t PhysicalMemoryBytes();
uint32_t ProcessorCount();
// The processor-type number the log's table knows (386, 486, 586, 2200,
// 8664), or 0 for an architecture outside it.
uint32_t ProcessorType();
}  // namespace SystemInfo
