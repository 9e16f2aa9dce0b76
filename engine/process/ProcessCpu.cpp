#include "engine/process/ProcessCpu.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace engine {

std::int64_t processCpuMs(pid_t pid)
{
    // Read with plain stdio: the watchdog thread calls this several times a
    // second and needs nothing of Qt.
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/stat", int(pid));
    std::FILE *f = std::fopen(name, "re");
    if (!f)
        return -1;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // The command name is in parentheses and may hold spaces: the fields are
    // counted from the last closing one. utime and stime are fields 14 and 15.
    const char *p = std::strrchr(buf, ')');
    if (!p)
        return -1;
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    static const long ticks = sysconf(_SC_CLK_TCK);
    return std::int64_t((utime + stime) * 1000ULL / std::uint64_t(ticks > 0 ? ticks : 100));
}

} // namespace engine
