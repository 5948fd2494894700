/*
 * Describes the machine from uname and sysconf and keeps no state of its own; a query that fails
 * gives an empty string or 0 rather than an error.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

namespace SystemInfo {

std::string OperatingSystemName() {
    struct utsname u;
    if (uname(&u) != 0) return std::string();
    return std::string(u.sysname) + " " + u.release;
}

void WindowsVersion(unsigned& major, unsigned& minor, unsigned& servicePack) {
    major = minor = servicePack = 0;
}

uint64_t PhysicalMemoryBytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened first, so a 32-bit long cannot overflow: 2097152 pages of 4096
    // bytes give 8589934592.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint32_t ProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf reports failure as -1, which an unchecked cast would turn into 4294967295.
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

uint32_t ProcessorType() {
    struct utsname u;
    if (uname(&u) != 0) return 0;
    const char* m = u.machine;
    if (std::strcmp(m, "x86_64") == 0 || std::strcmp(m, "amd64") == 0) return 8664;
    if (std::strcmp(m, "ia64") == 0) return 2200;
    if (std::strcmp(m, "i686") == 0 || std::strcmp(m, "i586") == 0) return 586;
    if (std::strcmp(m, "i486") == 0) return 486;
    if (std::strcmp(m, "i386") == 0) return 386;
    return 0;
}

}  // namespace SystemInfo
