#include "ProcessTerminator.h"

#include "ProcStat.h"

#include <QScopeGuard>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Debian 12's C library declares these without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}

namespace procreaper {

bool endProcess(const ProcessIdentity &process)
{
    const int pidfd = ::pidfd_open(process.pid, 0);
    if (pidfd < 0)
        return false;
    const auto closePidfd = qScopeGuard([pidfd] { ::close(pidfd); });

    // The pidfd is bound to whichever process held the number when it was
    // opened. If that process still has the recorded start time now, it is the
    // recorded one: had that one ended first, a newcomer would show a later
    // start time. The signal then goes through the pidfd, which cannot have
    // moved on to another process in between.
    if (liveStartTime(process.pid) != process.startTime)
        return false;
    return ::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0) == 0;
}

} // namespace procreaper
